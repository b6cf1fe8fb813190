#include "TransportReader.h"

#include <cmath>

namespace
{
    // Quarter notes by which a host's bar start may miss the position through rounding.
    constexpr double roundingSlack = 1.0e-9;

    // Quarter notes within which two positions are the same instant for any host: the
    // rounding of doubles summed over a long session, far below a sample.
    constexpr double sameInstant = 1.0e-9;

    // Quarter notes by which a host's bar start may differ from one bar after the previous
    // one: far below one sample at any tempo and rate, far above double rounding.
    constexpr double barStepSlack = 1.0e-6;

    // Anything faster is no tempo (and would run positions out of range within seconds).
    constexpr double maxTempo = 100000.0;

    bool isValidTempo (double bpm) noexcept
    {
        return bpm > 0.0 && bpm <= maxTempo;   // false for NaN too
    }

    bool isValidTimeSignature (const juce::AudioPlayHead::TimeSignature& sig) noexcept
    {
        return sig.numerator >= 1 && sig.denominator >= 1 && sig.denominator <= 64
               && (sig.denominator & (sig.denominator - 1)) == 0;
    }

    // Positions beyond this many quarter notes (about 16,000 years at 120 BPM) are no
    // position: a double there no longer resolves a bar into its beats.
    constexpr double maxPosition = 1.0e12;

    bool isUsablePosition (double ppq) noexcept
    {
        return std::abs (ppq) <= maxPosition;   // false for NaN and infinities too
    }

    juce::Optional<double> usablePosition (const juce::Optional<double>& value) noexcept
    {
        return value.hasValue() && isUsablePosition (*value) ? value : juce::nullopt;
    }
}

void TransportReader::prepare (double newSampleRate) noexcept
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 0.0;
}

double TransportReader::barLength() const noexcept
{
    return transport.numerator * 4.0 / transport.denominator;
}

double TransportReader::quartersIn (int numSamples) const noexcept
{
    return sampleRate > 0.0 ? static_cast<double> (juce::jmax (numSamples, 0)) / sampleRate * (transport.bpm / 60.0)
                            : 0.0;
}

double TransportReader::gridBarStart (double ppq) const noexcept
{
    const auto length = barLength();
    return std::floor (ppq / length) * length;
}

const Transport& TransportReader::read (juce::AudioPlayHead* playHead, int numSamples)
{
    if (playHead == nullptr)
    {
        freeClock.advance (transport, sampleRate, numSamples);
        finishBlock (numSamples);
        return transport;
    }

    return read (playHead->getPosition(), numSamples);
}

const Transport& TransportReader::read (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                        int numSamples)
{
    transport.jumped = false;

    if (! position.hasValue())
    {
        // No position for this block: a playing transport goes on, a stopped one stays.
        if (previousPlaying)
            continuePreviousBlock();

        previousHostPpq = juce::nullopt;
        previousHostBarStart = juce::nullopt;
    }
    else
    {
        readPosition (*position);
    }

    finishBlock (numSamples);
    return transport;
}

void TransportReader::continuePreviousBlock() noexcept
{
    transport.ppqPosition = expectedPpq;
    transport.timeInSamples = expectedSamples;

    // The bar grid the previous block was on, continued by whole bars.
    const auto length = barLength();
    transport.ppqBarStart = previousBarStart + std::floor ((expectedPpq - previousBarStart) / length) * length;
}

void TransportReader::readPosition (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    transport.isPlaying = position.getIsPlaying();

    if (const auto bpm = position.getBpm(); bpm.hasValue() && isValidTempo (*bpm))
        transport.bpm = *bpm;

    if (const auto sig = position.getTimeSignature(); sig.hasValue() && isValidTimeSignature (*sig))
    {
        transport.numerator = sig->numerator;
        transport.denominator = sig->denominator;
    }

    const auto hostPpq = usablePosition (position.getPpqPosition());
    const auto hostSamples = position.getTimeInSamples();
    const auto samplePpq = hostSamples.hasValue() && sampleRate > 0.0
                             ? usablePosition (static_cast<double> (*hostSamples) / sampleRate * (transport.bpm / 60.0))
                             : juce::nullopt;
    const auto continuing = transport.isPlaying && previousPlaying;

    // A host that repeats the previous block's position after a block that moved has not
    // updated it: play on from where that block ended.
    const auto repeated = continuing && previousMoved && hostPpq.hasValue() && previousHostPpq.hasValue()
                          && *hostPpq == *previousHostPpq;
    previousHostPpq = hostPpq;

    if (repeated || (continuing && ! hostPpq.hasValue() && ! samplePpq.hasValue()))
    {
        // Its bar start is as old as its position: the reader's own grid goes on instead.
        previousHostBarStart = usablePosition (position.getPpqPositionOfLastBarStart());
        continuePreviousBlock();
        return;
    }

    if (hostPpq.hasValue())
        transport.ppqPosition = *hostPpq;
    else if (samplePpq.hasValue())
        transport.ppqPosition = *samplePpq;
    else
        transport.ppqPosition = 0.0;

    transport.timeInSamples = hostSamples.hasValue() ? *hostSamples : (continuing ? expectedSamples : 0);

    // A host that reports exact positions keeps its own (the two differ only by double
    // rounding); one that rounds its positions is continued exactly.
    const auto offBy = std::abs (transport.ppqPosition - expectedPpq);
    if (continuing && offBy > sameInstant && offBy <= positionJitter)
        transport.ppqPosition = expectedPpq;

    transport.jumped = continuing && offBy > jumpTolerance;
    transport.ppqBarStart = readBarStart (position, transport.jumped);
}

double TransportReader::readBarStart (const juce::AudioPlayHead::PositionInfo& position, bool jumped) noexcept
{
    const auto ppq = transport.ppqPosition;
    const auto hostBarStart = usablePosition (position.getPpqPositionOfLastBarStart());
    const auto previous = previousHostBarStart;
    previousHostBarStart = hostBarStart;

    if (! hostBarStart.hasValue() || ! hostBarStartTrusted)
        return gridBarStart (ppq);

    const auto length = barLength();
    const auto barStart = *hostBarStart;
    const auto holdsPosition = barStart <= ppq + roundingSlack && ppq < barStart + length;

    // Between consecutive blocks of one run the bar start stays or moves on by one bar.
    const auto stepsByOneBar = ! previous.hasValue() || jumped || ! previousPlaying || ! transport.isPlaying
                               || barStart == *previous
                               || std::abs (barStart - (*previous + previousBarLength)) <= barStepSlack;

    if (holdsPosition && stepsByOneBar)
        return barStart;

    hostBarStartTrusted = false;
    return gridBarStart (ppq);
}

void TransportReader::finishBlock (int numSamples) noexcept
{
    const auto quarters = quartersIn (numSamples);
    expectedPpq = transport.ppqPosition + quarters;
    expectedSamples = transport.timeInSamples + juce::jmax (numSamples, 0);
    previousBarStart = transport.ppqBarStart;
    previousBarLength = barLength();
    previousPlaying = transport.isPlaying;
    previousMoved = quarters > 0.0;
}
