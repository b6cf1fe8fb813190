#include "TransportReader.h"

#include <cmath>

namespace
{
    // Anything faster is no tempo (and would run positions out of range within seconds).
    constexpr double maxTempo = 100000.0;

    // Positions beyond this many quarter notes (about 16,000 years at 120 BPM) are no
    // position: a double there no longer resolves a bar into its beats.
    constexpr double maxPosition = 1.0e12;

    // Sample positions beyond this (about 650 years at 48 kHz) are no position, so the
    // timeline's sample arithmetic never overflows.
    constexpr juce::int64 maxSamplePosition = 1'000'000'000'000'000;

    // A loop shorter than this is no loop (it would cut a block into thousands of parts).
    constexpr double minLoopLength = 1.0 / 64.0;

    bool isUsablePosition (double value) noexcept
    {
        return std::abs (value) <= maxPosition;   // false for NaN and infinities too
    }

    std::optional<double> usablePosition (const juce::Optional<double>& value) noexcept
    {
        if (value.hasValue() && isUsablePosition (*value))
            return *value;

        return std::nullopt;
    }

    std::optional<Transport::Loop> usableLoop (const juce::AudioPlayHead::PositionInfo& position) noexcept
    {
        const auto points = position.getLoopPoints();

        if (! position.getIsLooping() || ! points.hasValue() || ! isUsablePosition (points->ppqStart) || ! isUsablePosition (points->ppqEnd)
            || ! (points->ppqEnd - points->ppqStart >= minLoopLength))
            return std::nullopt;

        return Transport::Loop { points->ppqStart, points->ppqEnd };
    }
}

void TransportReader::prepare (double newSampleRate) noexcept
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 0.0;
}

const Transport& TransportReader::read (juce::AudioPlayHead* playHead, int numSamples)
{
    if (playHead == nullptr)
    {
        freeClock.advance (report, sampleRate, numSamples);
        return report;
    }

    return read (playHead->getPosition());
}

const Transport& TransportReader::read (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    // No position for this block: a playing transport goes on, a stopped one stays.
    const auto wasPlaying = report.isPlaying;
    report = Transport {};
    report.isPlaying = wasPlaying;

    if (! position.hasValue())
        return report;

    report.isPlaying = position->getIsPlaying();

    if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 0.0 && *bpm <= maxTempo)   // false for NaN too
        report.bpm = *bpm;

    if (const auto sig = position->getTimeSignature();
        sig.hasValue() && sig->numerator >= 1 && sig->denominator >= 1 && sig->denominator <= 64
        && (sig->denominator & (sig->denominator - 1)) == 0)
        report.timeSignature = TimeSignature { sig->numerator, sig->denominator };

    report.ppqPosition = usablePosition (position->getPpqPosition());
    report.ppqBarStart = usablePosition (position->getPpqPositionOfLastBarStart());
    report.loop = usableLoop (*position);

    if (const auto samples = position->getTimeInSamples(); samples.hasValue() && *samples >= -maxSamplePosition && *samples <= maxSamplePosition)
        report.timeInSamples = *samples;

    return report;
}
