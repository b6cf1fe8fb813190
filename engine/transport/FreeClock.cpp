/*
 * Turns a count of played samples into the transport of each block. Setters check or clamp their
 * values and store them in atomics; advance loads them once per block, moves the bar start up to
 * the position, fills the transport, and only then counts the block's samples.
 */
#include "FreeClock.h"

#include <cmath>

bool FreeClock::isValidMeter (TimeSignature meter) noexcept
{
    return meter.numerator >= 1 && meter.numerator <= maxNumerator
           && meter.denominator >= 1 && meter.denominator <= maxDenominator
           && (meter.denominator & (meter.denominator - 1)) == 0;
}

void FreeClock::setTempo (double bpm) noexcept
{
    if (! std::isnan (bpm))
        tempo.store (juce::jlimit (minBpm, maxBpm, bpm));
}

void FreeClock::setMeter (TimeSignature meter) noexcept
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

double FreeClock::positionAt (juce::int64 sample) const noexcept
{
    // At 120 BPM and 48000 Hz, 24000 samples past the anchor add one quarter note.
    return playingRate > 0.0 ? anchorPpq + (playingBpm / 60.0 / playingRate) * static_cast<double> (sample - anchorSamples)
                             : anchorPpq;
}

void FreeClock::advance (Transport& transport, double sampleRate, int numSamples) noexcept
{
    const auto bpm = tempo.load();
    const auto wanted = getMeter();
    const auto run = running.load();
    const auto rate = sampleRate > 0.0 ? sampleRate : 0.0;

    if (! run)
        rewind();

    // A new tempo or sample rate: positions go on from where the clock is.
    if (bpm != playingBpm || rate != playingRate)
    {
        // Must come before the new tempo and rate are stored, since positionAt still has to
        // measure the elapsed stretch at the old ones.
        anchorPpq = positionAt (samples);
        anchorSamples = samples;
        playingBpm = bpm;
        playingRate = rate;
    }

    if (samples == 0)
        playing = wanted;

    const auto ppq = positionAt (samples);

    // Bar lines passed since the last block: the wanted meter starts at the first of them.
    if (ppq - barStart > 64.0 * barLength())
        barStart += std::floor ((ppq - barStart) / barLength()) * barLength() - barLength();

    // The tolerance counts a position rounded just short of a bar line as on it.
    while (ppq >= barStart + barLength() - 1.0e-9)
    {
        barStart += barLength();
        playing = wanted;
    }

    transport = Transport {};
    transport.isPlaying = run;
    transport.bpm = playingBpm;
    transport.ppqPosition = ppq;
    transport.ppqBarStart = barStart;
    transport.timeInSamples = samples;
    transport.timeSignature = playing;

    // A bar line inside this block where another meter is wanted: it starts there.
    const auto nextLine = barStart + barLength();
    // A line exactly at the block's end is left to the next block; playing itself changes only in
    // the loop above, once the position reaches the line.
    if (wanted != playing && run && numSamples > 0 && positionAt (samples + numSamples) > nextLine)
    {
        transport.timeSignature = wanted;
        transport.timeSignatureStartsAt = nextLine;
    }

    if (run)
        samples += juce::jmax (numSamples, 0);
}
