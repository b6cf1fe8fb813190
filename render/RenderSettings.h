#pragma once

#include "engine/transport/Transport.h"

#include <juce_core/juce_core.h>

// What an offline render plays: its length, the transport it runs under and the block
// grid it is processed in. Times in the written file are ticks of a quarter note.
struct RenderSettings
{
    static constexpr int ticksPerQuarterNote = 960;

    // Ranges a render accepts. The tempo bounds keep the file's tempo event inside its
    // 24-bit microseconds-per-quarter field; bars x the longest bar stay inside an int of ticks.
    static constexpr int maxBars = 10000;
    static constexpr double minBpm = 4.0;
    static constexpr double maxBpm = 1000.0;
    static constexpr int maxNumerator = 32;
    static constexpr int maxDenominator = 64;
    static constexpr int minSampleRate = 8000;
    static constexpr int maxSampleRate = 768000;
    static constexpr int maxBlockSize = 65536;

    int bars = 4;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    int sampleRate = 48000;   // whole hertz: the engine's scheduler counts the rate as an integer
    int blockSize = 512;

    // Empty when these settings can be rendered; otherwise one sentence naming the value
    // that cannot, and why.
    juce::String findProblem() const;

    double quartersPerBar() const noexcept { return numerator * 4.0 / denominator; }
    double samplesPerQuarter() const noexcept { return sampleRate * 60.0 / bpm; }
    int ticksPerBar() const noexcept { return numerator * 4 * ticksPerQuarterNote / denominator; }
    int endTick() const noexcept { return bars * ticksPerBar(); }

    // The sample at which the rendered bars end; not a whole sample for most tempos.
    double endSample() const noexcept { return bars * quartersPerBar() * samplesPerQuarter(); }

    // The tick nearest to a sample position (halves round up).
    int tickAt (juce::int64 samplePosition) const noexcept;

    // The transport of the block that starts at this sample, as a host playing from quarter
    // note 0 at this constant tempo and time signature reports it. Derived from the sample
    // alone, never accumulated, so the position carries no rounding drift however long the
    // render is.
    Transport transportAt (juce::int64 samplePosition) const noexcept;
};
