// The reader checks each host value; the engine's timeline, driven by the reader as the
// processor drives it, keeps a usable transport whatever the host sends.

#include "engine/MusicalTimeline.h"
#include "engine/transport/TransportReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
    using PositionInfo = juce::AudioPlayHead::PositionInfo;
    using HostTimeSignature = juce::AudioPlayHead::TimeSignature;

    constexpr double rate = 48000.0;
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // Holds what must be true of a block after whatever the host reported. It returns void because
    // ASSERT_TRUE needs that, and a failed ASSERT leaves only this helper, so a caller that loops
    // has to look at HasFailure itself.
    void expectUsable (const BlockTime& t, const MusicalTimeline& timeline)
    {
        EXPECT_TRUE (std::isfinite (t.bpm) && t.bpm > 0.0) << t.bpm;
        const auto [numerator, denominator] = t.timeSignature;
        EXPECT_GE (numerator, 1);
        // Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 6 & 5 is
        // 4. The lower bound is needed as well, since 0 would pass the bit test.
        EXPECT_TRUE (denominator >= 1 && denominator <= 64 && (denominator & (denominator - 1)) == 0) << denominator;
        ASSERT_TRUE (std::isfinite (t.ppqPosition) && std::isfinite (t.ppqBarStart)) << t.ppqPosition << " " << t.ppqBarStart;

        if (! t.isPlaying)
            return;

        const auto barLength = t.timeSignature.barLength();
        EXPECT_LE (t.ppqBarStart, t.ppqPosition + 1.0e-9);
        // The position lies less than one bar past the bar start. The slack grows with the bar, so
        // a position that rounding puts right on the next bar line still passes.
        EXPECT_LT (t.ppqPosition - t.ppqBarStart, barLength * (1.0 + 1.0e-9)) << t.ppqPosition << " " << t.ppqBarStart;

        // The block maps back onto its own samples (where a double still resolves a sample).
        if (std::abs (t.ppqPosition) < 1.0e6 && t.bpm > 1.0)
        {
            // At 120 BPM and 48 kHz a quarter note is 24,000 samples, so going to quarter notes
            // and back may round to a neighbouring sample; hence the 1.
            EXPECT_LE (std::abs (timeline.sampleAt (t.ppqPosition) - t.startSample), 1) << t.ppqPosition << " at " << t.bpm;
        }
    }
}

TEST (TransportReader, ValuesNoHostMeansAreLeftOut)
{
    struct Case
    {
        const char* what;
        double bpm;
        HostTimeSignature signature;
        double ppq;
        bool bpmKept, signatureKept, ppqKept;
    };

    // A row spoils at most one of the three values and expects the other two to be kept, so one
    // bad value must not cost the rest. The first and last rows are fully usable; a negative
    // position is legal.
    const Case cases[] = {
        { "ordinary", 97.0, { 7, 8 }, 13.5, true, true, true },
        { "tempo 0", 0.0, { 4, 4 }, 1.0, false, true, true },
        { "negative tempo", -120.0, { 4, 4 }, 1.0, false, true, true },
        { "tempo NaN", notANumber, { 4, 4 }, 1.0, false, true, true },
        { "tempo beyond 100,000", 100001.0, { 4, 4 }, 1.0, false, true, true },
        { "time signature 0/0", 120.0, { 0, 0 }, 1.0, true, false, true },
        { "denominator 3", 120.0, { 4, 3 }, 1.0, true, false, true },
        { "denominator 128", 120.0, { 4, 128 }, 1.0, true, false, true },
        { "position infinite", 120.0, { 4, 4 }, infinity, true, true, false },
        { "position beyond 10^12", 120.0, { 4, 4 }, 2.0e12, true, true, false },
        { "negative position (pre-roll)", 120.0, { 4, 4 }, -3.5, true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (c.bpm);
        info.setTimeSignature (c.signature);
        info.setPpqPosition (c.ppq);

        // A new reader for each case: a reader remembers whether the host plays from one read to
        // the next, and no case may lean on the one before it.
        TransportReader reader;
        reader.prepare (rate);
        const auto& report = reader.read (info);
        EXPECT_TRUE (report.isPlaying);
        EXPECT_EQ (report.bpm.has_value(), c.bpmKept);
        EXPECT_EQ (report.timeSignature.has_value(), c.signatureKept);
        EXPECT_EQ (report.ppqPosition.has_value(), c.ppqKept);
    }
}

TEST (TransportReader, LoopPointsAreKeptOnlyWhileTheHostLoopsAndWhenUsable)
{
    struct Case
    {
        const char* what;
        bool looping;
        double start, end;
        bool kept;
    };

    // A 64th note is 0.0625 quarter notes, so the loop from 4.0 to 4.01 is too short at 0.01. The
    // equal, reversed and non-finite rows each break the pair in another way, and one bad end
    // drops the whole loop.
    const Case cases[] = {
        { "a bar and a half", true, 4.0, 10.0, true },
        { "from a pre-roll", true, -2.0, 1.0, true },
        { "not looping", false, 4.0, 10.0, false },
        { "end before start", true, 10.0, 4.0, false },
        { "empty", true, 4.0, 4.0, false },
        { "shorter than a 64th note", true, 4.0, 4.01, false },
        { "start not a number", true, notANumber, 10.0, false },
        { "end infinite", true, 4.0, infinity, false },
        { "end beyond 10^12", true, 4.0, 2.0e12, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PositionInfo info;
        info.setIsPlaying (true);
        // Inside the loop from 4 to 10 but outside the one from -2 to 1. Both are kept, so the
        // position need not lie within the loop.
        info.setPpqPosition (5.0);
        info.setIsLooping (c.looping);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints { c.start, c.end });

        TransportReader reader;
        reader.prepare (rate);
        const auto& report = reader.read (info);
        // An ASSERT, because the lines below dereference the loop.
        ASSERT_EQ (report.loop.has_value(), c.kept);

        if (c.kept)
        {
            EXPECT_EQ (report.loop->start, c.start);
            EXPECT_EQ (report.loop->end, c.end);
        }
    }
}

// An empty position carries no playing flag, so the reader falls back on the last one it was
// given. Both states are tried, so a constant answer of either kind would fail.
TEST (TransportReader, NoPositionForABlockKeepsWhetherItPlays)
{
    TransportReader reader;
    PositionInfo info;
    info.setIsPlaying (true);
    reader.read (info);
    EXPECT_TRUE (reader.read ({}).isPlaying);

    info.setIsPlaying (false);
    reader.read (info);
    EXPECT_FALSE (reader.read ({}).isPlaying);
}

TEST (TransportReader, NoHostValueMakesTheTimelineUnusable)
{
    // A mix of usable numbers and ones that break arithmetic. 1.0e-300 is finite and positive, so
    // as a tempo it gets past a plain sign check.
    const double values[] = { notANumber, infinity, -infinity, 0.0, -0.0, -1.0, 1.0e-300, 3.75, -7.25, 1.0e15, -1.0e15, 1.0e300, -1.0e300 };
    const int ints[] = { -2, 0, 1, 3, 4, 8, 64, 65, 1 << 30 };
    const juce::int64 samples[] = { 0, 512, -1, std::numeric_limits<juce::int64>::max(), std::numeric_limits<juce::int64>::min(), 1LL << 40 };

    // Fixed seeds make a run repeatable: std::mt19937 gives the same sequence on each platform, so
    // the seed and block in the failure message are enough to reach the same state again.
    for (const auto seed : { 7u, 8u, 9u })
    {
        std::mt19937 random (seed);
        auto pickValue = [&] { return values[random() % std::size (values)]; };
        auto pickInt = [&] { return ints[random() % std::size (ints)]; };

        // Reader and timeline live through all 20,000 blocks of a seed, so damage that one block
        // does to their state can show up in a later one.
        TransportReader reader;
        reader.prepare (rate);
        MusicalTimeline timeline;
        timeline.prepare (rate);

        for (int i = 0; i < 20000; ++i)
        {
            juce::Optional<PositionInfo> position;
            // About one block in eight has no position at all. In the others each value is set or
            // left out by its own draw, so the reader meets mixed sets of present and absent
            // values.
            if (random() % 8 != 0)
            {
                PositionInfo info;
                info.setIsPlaying (random() % 4 != 0);
                if (random() % 2) info.setBpm (pickValue());
                if (random() % 2) info.setTimeSignature (HostTimeSignature { pickInt(), pickInt() });
                if (random() % 2) info.setPpqPosition (pickValue());
                if (random() % 2) info.setPpqPositionOfLastBarStart (pickValue());
                if (random() % 2) info.setTimeInSamples (samples[random() % std::size (samples)]);
                position = info;
            }

            // Block lengths run from -100 to 4899, zero included. The cast comes before the
            // subtraction because the generator's numbers are unsigned and would wrap below zero.
            expectUsable (timeline.advance (reader.read (position), static_cast<int> (random() % 5000) - 100), timeline);
            // Stops at the first bad block; later ones would only repeat the damage.
            if (testing::Test::HasFailure())
                FAIL() << "seed " << seed << " block " << i;
        }
    }
}

// With no play head the reader counts time itself from the block lengths it is given. A read
// reports the start of its block, so the first one gives 0 although 512 samples are passed.
TEST (TransportReader, FreeClockRunsAt120BpmIn44FromTheFirstBlock)
{
    TransportReader reader;
    reader.prepare (rate);
    EXPECT_EQ (reader.read (nullptr, 512).ppqPosition, 0.0);

    for (int i = 1; i < 188; ++i)
    {
        const auto& t = reader.read (nullptr, 512);
        // 120 BPM is 2 quarter notes per second, so block 1 starts at 2 / 48000 * 512, about
        // 0.0213.
        EXPECT_DOUBLE_EQ (*t.ppqPosition, (2.0 / rate) * 512.0 * i);
        EXPECT_EQ (*t.ppqBarStart, *t.ppqPosition < 4.0 ? 0.0 : 4.0);
    }

    // One read before the loop and 187 in it: the clock now stands at the end of the last block.
    EXPECT_EQ (reader.getFreeClock().getSamples(), 188 * 512);
}
