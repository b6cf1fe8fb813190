#pragma once

#include "engine/transport/Transport.h"

#include <juce_core/juce_core.h>

#include <atomic>

// The clock Ostinal plays by when there is no host play head (the standalone app). The
// message thread sets its tempo, time signature and whether it runs, through atomics; the
// audio thread advances its position block by block and never waits for the message thread.
//
// - A tempo change takes effect with the next block and continues from where the clock is.
// - A time signature change takes effect at the next bar line, so the bar in progress keeps
//   its length (at once when the clock stands at a bar line: stopped, or about to start). A
//   block that holds that bar line reports where the new signature starts.
// - A change of sample rate keeps the musical position.
// - Stopping puts the clock back to bar 1; it starts from there again when it runs.
//
// It runs from the first block at 120 BPM in 4/4 unless told otherwise.
class FreeClock
{
public:
    static constexpr double minBpm = 20.0;
    static constexpr double maxBpm = 300.0;
    static constexpr double defaultBpm = 120.0;
    static constexpr int maxNumerator = 32;
    static constexpr int maxDenominator = 64;

    // A numerator from 1 to maxNumerator over a power of two up to maxDenominator.
    static bool isValidMeter (TimeSignature meter) noexcept;

    // Any thread. A tempo outside minBpm to maxBpm is clamped into it (one that is not a
    // number is ignored); a meter that is not valid is ignored.
    void setRunning (bool shouldRun) noexcept { running.store (shouldRun); }
    bool isRunning() const noexcept { return running.load(); }
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return tempo.load(); }
    void setMeter (TimeSignature meter) noexcept;
    TimeSignature getMeter() const noexcept { return unpack (packedMeter.load()); }

    // Audio thread: fills the transport for the next block of numSamples samples (positions
    // stay at 0 while sampleRate is 0 or less).
    void advance (Transport& transport, double sampleRate, int numSamples) noexcept;

    // Audio thread: samples played since the clock last started from bar 1.
    juce::int64 getSamples() const noexcept { return samples; }

private:
    // Numerator and denominator in one atomic, so the audio thread never reads half a change.
    static int pack (TimeSignature meter) noexcept { return meter.numerator * 256 + meter.denominator; }
    static TimeSignature unpack (int packed) noexcept { return { packed / 256, packed % 256 }; }

    void rewind() noexcept;
    double positionAt (juce::int64 sample) const noexcept;
    double barLength() const noexcept { return playing.barLength(); }

    // The audio thread reads these: they must never take a lock.
    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

    std::atomic<bool> running { true };
    std::atomic<double> tempo { defaultBpm };
    std::atomic<int> packedMeter { pack ({}) };

    // Audio thread only. The position is counted from an anchor (the last change of tempo or
    // sample rate), so a steady tempo gives exact positions however long the clock runs.
    juce::int64 samples = 0;
    juce::int64 anchorSamples = 0;
    double anchorPpq = 0.0;
    double playingBpm = defaultBpm;
    double playingRate = 0.0;
    double barStart = 0.0;
    TimeSignature playing;
};
