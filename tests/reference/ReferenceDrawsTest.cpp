// The reference's draws against values worked out apart from both it and the engine: the
// rules of docs/timing.md (under "Probability" and "Humanise") followed by hand in a separate
// script, each float operation rounded to single precision.

#include "ReferenceDraws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (ReferenceDraws, DrawIsTheTop24BitsOfTheHash)
{
    struct Case
    {
        std::uint64_t stream;
        std::uint32_t seed;
        int row, beat;
        std::int64_t bar;
        std::uint32_t top24;   // the draw x 2^24
    };

    const Case cases[] = {
        { 0, 0, 0, 1, 0, 8041486 },
        { 0, 7, 2, 5, 40, 9584303 },
        { 1, 2026, 4, 32, 1000, 6762945 },
        { 4, 0x7fffffffu, 3, 17, 123456789, 3036738 },
        { 2, 99, 1, 1, -1, 1055474 },   // a negative bar: its two's complement
    };

    for (const auto& c : cases)
        EXPECT_EQ (ReferenceDraws::draw (c.stream, c.seed, c.row, c.beat, c.bar), (float) c.top24 / 16777216.0f)
            << "stream " << c.stream << " seed " << c.seed << " row " << c.row << " beat " << c.beat << " bar " << c.bar;
}

TEST (ReferenceDraws, SoundsWhenTheDrawIsBelowTheProbability)
{
    const auto d = 9584303.0f / 16777216.0f;   // the draw of seed 7, row 2, beat 5, bar 40
    EXPECT_FALSE (ReferenceDraws::sounds (d, 7, 2, 5, 40));   // equal: lost
    EXPECT_TRUE (ReferenceDraws::sounds (std::nextafter (d, 1.0f), 7, 2, 5, 40));
    EXPECT_FALSE (ReferenceDraws::sounds (std::nextafter (d, 0.0f), 7, 2, 5, 40));

    for (std::int64_t bar = 0; bar < 1000; ++bar)
    {
        EXPECT_TRUE (ReferenceDraws::sounds (1.0f, 3, 1, 2, bar));
        EXPECT_FALSE (ReferenceDraws::sounds (0.0f, 3, 1, 2, bar));
        EXPECT_FALSE (ReferenceDraws::sounds (std::numeric_limits<float>::quiet_NaN(), 3, 1, 2, bar));
    }
}

TEST (ReferenceDraws, StartsOnACountOfTheNumerator)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (ReferenceDraws::startsOnCount (i, 8.0f, 4), i % 2 == 0) << i;   // 4/4, 8 beats: 1, 3, 5, 7

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (ReferenceDraws::startsOnCount (i, 5.0f, 4), i == 0) << i;   // rows of 5 and 5.5: beat 1
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (ReferenceDraws::startsOnCount (i, 5.5f, 4), i == 0) << i;

    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (ReferenceDraws::startsOnCount (i, 7.0f, 7)) << i;   // 7/8, 7 beats: all
}

TEST (ReferenceDraws, HumanisedVelocityFollowsTheReadme)
{
    struct Case
    {
        int velocity;
        float s;
        int shape;
        float t, p;
        bool one, count;
        std::uint32_t seed;
        int row, beat;
        std::int64_t bar;
        bool onCount;
        int expected;
    };

    const Case cases[] = {
        { 95, 0.01f, 0, 0.4f, 0.4f, true, false, 0, 0, 1, 0, true, 102 },      // the defaults, beat one
        { 95, 0.25f, 0, 0.4f, 0.4f, false, false, 7, 2, 3, 5, false, 77 },     // uniform
        { 95, 0.25f, 1, 0.4f, 0.4f, false, false, 7, 2, 3, 5, false, 84 },     // triangular
        { 95, 0.25f, 2, 0.4f, 0.4f, false, false, 7, 2, 3, 5, false, 103 },    // drift: one level a bar,
        { 95, 0.25f, 2, 0.4f, 0.4f, false, false, 7, 2, 9, 5, false, 103 },    // every beat alike
        { 95, 0.25f, 2, 0.4f, 0.4f, false, false, 7, 2, 9, 6, false, 99 },
        { 95, 1.0f, 0, 0.0f, 0.0f, false, true, 11, 1, 5, 17, true, 64 },      // the count's accent
        { 0, 1.0f, 0, 1.0f, 1.0f, true, true, 11, 1, 1, 17, true, 0 },         // 0 stays 0
        { 125, 0.0f, 0, 0.0f, 0.0f, true, true, 3, 0, 1, 2, true, 127 },       // at most 127
        { 2, 1.0f, 0, 0.0f, 0.0f, false, false, 5, 4, 2, 1, false, 1 },        // at least 1
        { 64, 0.0f, 0, 1.0f, 0.5f, false, false, 7, 2, 3, 1, false, 76 },      // a pop (draw 0.178 < 0.2)
        { 64, 0.0f, 0, 1.0f, 0.5f, false, false, 7, 2, 3, 0, false, 64 },      // none (draw 0.221)
        { 63, 0.0f, 0, 1.0f, 0.3125f, false, false, 7, 2, 3, 1, false, 71 },   // 70.5: halves away from 0
    };

    for (const auto& c : cases)
    {
        ReferencePattern::Humanise h;
        h.on = true;
        h.scalingFactor = c.s;
        h.functionSetting = c.shape;
        h.popThreshold = c.t;
        h.popScalingFactor = c.p;
        h.emphasiseOne = c.one;
        h.emphasiseTheCount = c.count;
        EXPECT_EQ (ReferenceDraws::humanisedVelocity (h, c.velocity, c.seed, c.row, c.beat, c.bar, c.onCount), c.expected)
            << "velocity " << c.velocity << " shape " << c.shape << " seed " << c.seed << " row " << c.row << " beat " << c.beat
            << " bar " << c.bar;
    }
}
