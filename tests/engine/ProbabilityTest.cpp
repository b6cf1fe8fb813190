#include "engine/BeatChance.h"
#include "pattern/PatternSeed.h"
#include "pattern/ParameterIds.h"
#include "support/SequencerRig.h"

#include <gtest/gtest.h>

#include <set>

using namespace ParameterIds;

namespace
{
    constexpr long long samplesPerBar = 96000;   // 4/4 at 120 BPM, 48 kHz

    // Row 0 alone, one beat per bar at the given probability.
    std::unique_ptr<SequencerRig> oneBeatPerBar (float chance, std::uint32_t seed, int blockSize = 4096)
    {
        auto t = std::make_unique<SequencerRig> (48000.0, blockSize);

        for (int r = 1; r < PatternSize::numRows; ++r)
            t->set (rhythmOnOff (r), 0.0f);

        t->set (selectedNumberOfBeats (0), 1.0f);
        t->set (probability (0, 1), chance);
        t->sequencer.setSeed (seed);
        return t;
    }

    long long blocksFor (const SequencerRig& t, int bars) { return bars * samplesPerBar / t.blockSize; }

    // The bars (from 0) in which row 0 played its note at the bar line. The nearest bar line:
    // a bar line that falls on a sample boundary may be delivered one sample early.
    std::vector<long long> barsPlayed (const std::vector<MidiEvent>& events, int blockSize)
    {
        std::vector<long long> bars;
        for (const auto& e : events)
            if (e.isNoteOn() && e.note() == 36)
                bars.push_back ((e.block * blockSize + e.offset + samplesPerBar / 2) / samplesPerBar);
        return bars;
    }
}

TEST (Probability, OneAlwaysPlaysZeroNeverPlays)
{
    for (const auto& [p, expected] : { std::pair { 1.0f, 200u }, { 0.0f, 0u } })
    {
        auto t = oneBeatPerBar (p, 12345);
        const auto events = t->play (blocksFor (*t, 200));
        EXPECT_EQ (barsPlayed (events, t->blockSize).size(), expected) << "probability " << p;
    }
}

TEST (Probability, HalfOverTwoThousandBarsLiesInTheBinomialBand)
{
    // 2,000 draws at 0.5: mean 1,000, standard deviation 22.4; the two-sided 99.9 % band
    // (3.29 standard deviations) is 927 to 1,073. Several seeds, each its own sequence.
    for (std::uint32_t seed : { 0u, 1u, 99u, 2026u, PatternSeed::maxSeed })
    {
        auto t = oneBeatPerBar (0.5f, seed);
        const auto count = barsPlayed (t->play (blocksFor (*t, 2000)), t->blockSize).size();
        EXPECT_GE (count, 927u) << "seed " << seed;
        EXPECT_LE (count, 1073u) << "seed " << seed;
    }
}

TEST (Probability, SameSeedSameNotesOtherSeedOtherNotes)
{
    auto first = oneBeatPerBar (0.5f, 7);
    auto second = oneBeatPerBar (0.5f, 7);
    auto other = oneBeatPerBar (0.5f, 8);

    const auto a = first->play (blocksFor (*first, 200));
    const auto b = second->play (blocksFor (*second, 200));
    const auto c = other->play (blocksFor (*other, 200));

    EXPECT_EQ (a, b);
    EXPECT_NE (barsPlayed (a, 4096), barsPlayed (c, 4096));
}

TEST (Probability, DrawsCountBarsNotBlocksAndRestartWithTheTransport)
{
    // The same bars sound whatever the block size, and again after a stop.
    auto small = oneBeatPerBar (0.5f, 31, 64);
    auto large = oneBeatPerBar (0.5f, 31, 4096);
    const auto bars = barsPlayed (large->play (blocksFor (*large, 60)), 4096);

    EXPECT_EQ (barsPlayed (small->play (blocksFor (*small, 60)), 64), bars);

    auto stopped = SequencerRig::playing (0.0);
    stopped.isPlaying = false;
    large->block (stopped, 4096);
    EXPECT_EQ (barsPlayed (large->play (blocksFor (*large, 60)), 4096), bars);
}

TEST (Probability, NewSeedChangesTheSequence)
{
    auto t = oneBeatPerBar (0.5f, 0);
    const auto before = barsPlayed (t->play (blocksFor (*t, 100)), 4096);

    t->sequencer.setSeed (2026);

    auto stopped = SequencerRig::playing (0.0);
    stopped.isPlaying = false;
    t->block (stopped, 4096);
    EXPECT_NE (barsPlayed (t->play (blocksFor (*t, 100)), 4096), before);
}

TEST (Probability, DrawIsUniformAndDependsOnEveryInput)
{
    // Ten bins over 100,000 draws of neighbouring bars: each within 5 % of its share.
    int bins[10] = {};

    for (std::int64_t bar = 0; bar < 100000; ++bar)
    {
        const auto u = BeatChance::draw (5, 2, 17, bar);
        ASSERT_GE (u, 0.0f);
        ASSERT_LT (u, 1.0f);
        ++bins[(int) (u * 10.0f)];
    }

    for (auto count : bins)
        EXPECT_NEAR (count, 10000, 500);

    const auto base = BeatChance::draw (5, 2, 17, 40);
    EXPECT_NE (BeatChance::draw (6, 2, 17, 40), base);
    EXPECT_NE (BeatChance::draw (5, 3, 17, 40), base);
    EXPECT_NE (BeatChance::draw (5, 2, 18, 40), base);
    EXPECT_NE (BeatChance::draw (5, 2, 17, 41), base);
}
