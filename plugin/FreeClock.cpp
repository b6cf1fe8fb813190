/*
 * Keeps a musical position by counting samples and writes it into a Transport once per block. The
 * setters put tempo and meter into atomics, and advance loads them at its start, so a change made
 * during a block waits for the next one. The position is measured from an anchor that moves only
 * on a tempo change or a rewind.
 */
#include "FreeClock.h"

#include <cmath>

bool FreeClock::isValidMeter (Meter meter) noexcept
{
    // The bit test passes powers of two: 8 & 7 is 0, while 6 & 5 is 4. Zero would pass it too, so
    // the lower bound is needed.
    return meter.numerator >= 1 && meter.numerator <= maxNumerator
           && meter.denominator >= 1 && meter.denominator <= maxDenominator
           && (meter.denominator & (meter.denominator - 1)) == 0;
}

void FreeClock::setTempo (double bpm) noexcept
{
    // jlimit would let a NaN through, since comparisons with it are false.
    if (! std::isnan (bpm))
        tempo.store (juce::jlimit (minBpm, maxBpm, bpm));
}

void FreeClock::setMeter (Meter meter) noexcept
{
    if (isValidMeter (meter))
        packedMeter.store (pack (meter));
}

void FreeClock::rewind() noexcept
{
    samples = 0;
    anchorSamples = 0;
    anchorPpq = 0.0;
    barStart = 0.0;
}

void FreeClock::advance (Transport& transport, double sampleRate, int numSamples) noexcept
{
    const auto bpm = tempo.load();
    const auto wanted = getMeter();
    const auto run = running.load();

    if (! run)
        rewind();

    // A tempo change: positions go on from where the clock is.
    if (bpm != playingBpm)
    {
        // At 48000 Hz, 24000 samples at 120 bpm give 1.0 quarter note; after a change to 60 bpm
        // the next 24000 add 0.5.
        anchorPpq = sampleRate > 0.0 ? anchorPpq + (playingBpm / 60.0 / sampleRate) * static_cast<double> (samples - anchorSamples)
                                     : 0.0;
        anchorSamples = samples;
        playingBpm = bpm;
    }

    const auto ppq = sampleRate > 0.0 ? anchorPpq + (playingBpm / 60.0 / sampleRate) * static_cast<double> (samples - anchorSamples)
                                      : 0.0;

    if (samples == 0)
        playing = wanted;

    // Bar lines passed since the last block: the wanted meter starts at the first of them.
    if (ppq >= barStart + barLength())
    {
        barStart += barLength();
        playing = wanted;

        if (ppq >= barStart + barLength())
            barStart += std::floor ((ppq - barStart) / barLength()) * barLength();

        // Rounding must not put the bar start past the position.
        if (barStart > ppq)
            barStart -= barLength();
    }

    transport.isPlaying = run;
    transport.bpm = playingBpm;
    transport.numerator = playing.numerator;
    transport.denominator = playing.denominator;
    transport.ppqPosition = ppq;
    transport.ppqBarStart = barStart;
    transport.timeInSamples = samples;
    transport.jumped = false;

    // Counted after publishing, so the transport describes the block's first sample.
    if (run)
        samples += juce::jmax (numSamples, 0);
}
