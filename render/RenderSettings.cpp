#include "render/RenderSettings.h"

#include <cmath>

namespace
{
    bool isPowerOfTwo (int n) noexcept
    {
        return n > 0 && (n & (n - 1)) == 0;
    }
}

juce::String RenderSettings::findProblem() const
{
    if (bars < 1 || bars > maxBars)
        return "bars must be from 1 to " + juce::String (maxBars) + " (got " + juce::String (bars) + ")";

    if (! (bpm >= minBpm && bpm <= maxBpm))
        return "tempo must be from " + juce::String (minBpm) + " to " + juce::String (maxBpm)
               + " BPM (got " + juce::String (bpm) + ")";

    if (numerator < 1 || numerator > maxNumerator)
        return "time signature numerator must be from 1 to " + juce::String (maxNumerator)
               + " (got " + juce::String (numerator) + ")";

    // A file's time-signature event stores the denominator as a power of two.
    if (! isPowerOfTwo (denominator) || denominator > maxDenominator)
        return "time signature denominator must be 1, 2, 4, 8, 16, 32 or 64 (got " + juce::String (denominator) + ")";

    if (sampleRate < minSampleRate || sampleRate > maxSampleRate)
        return "sample rate must be from " + juce::String (minSampleRate) + " to " + juce::String (maxSampleRate)
               + " Hz (got " + juce::String (sampleRate) + ")";

    if (blockSize < 1 || blockSize > maxBlockSize)
        return "block size must be from 1 to " + juce::String (maxBlockSize) + " samples (got " + juce::String (blockSize) + ")";

    // The scheduler sees one bar crossing per block and advances the bar counters on the
    // block after it; a block longer than half a bar can run into the next crossing first,
    // and the bar patterns would then skip a bar.
    const auto samplesPerBar = quartersPerBar() * samplesPerQuarter();

    if (blockSize * 2.0 > samplesPerBar)
        return "block size " + juce::String (blockSize) + " is longer than half a bar ("
               + juce::String (std::floor (samplesPerBar / 2.0)) + " samples at this tempo, time signature and sample rate)";

    return {};
}

int RenderSettings::tickAt (juce::int64 samplePosition) const noexcept
{
    const auto quarters = static_cast<double> (samplePosition) * bpm / (60.0 * sampleRate);
    return static_cast<int> (std::floor (quarters * ticksPerQuarterNote + 0.5));
}

Transport RenderSettings::transportAt (juce::int64 samplePosition) const noexcept
{
    const auto ppq = static_cast<double> (samplePosition) / samplesPerQuarter();
    const auto barLength = quartersPerBar();

    Transport transport;
    transport.isPlaying = true;
    transport.bpm = bpm;
    transport.timeSignature = TimeSignature { numerator, denominator };
    transport.ppqPosition = ppq;
    transport.ppqBarStart = std::floor (ppq / barLength) * barLength;
    transport.timeInSamples = samplePosition;
    return transport;
}
