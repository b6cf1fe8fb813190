/*
 * Feeds TransportReader host positions block by block and checks the tempo, meter, position, bar
 * start and jump flag it returns. The reader carries state from block to block: the last valid
 * tempo and meter, where the previous block ended, and whether the host's bar starts are still
 * believed. Tests therefore play a block or two to set that state up before the one they check,
 * and the table tests make a fresh reader for each case. At 48000 Hz and 120 BPM a quarter is
 * 24000 samples, which the block sizes rely on.
 */
#include "plugin/TransportReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
    using PositionInfo = juce::AudioPlayHead::PositionInfo;
    using TimeSignature = juce::AudioPlayHead::TimeSignature;

    constexpr double rate = 48000.0;
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    PositionInfo playingAt (double ppq, double barStart, double bpm = 120.0, TimeSignature sig = { 4, 4 })
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setTimeSignature (sig);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (barStart);
        return info;
    }

    void expectUsable (const Transport& t)
    {
        EXPECT_TRUE (std::isfinite (t.bpm) && t.bpm > 0.0) << t.bpm;
        EXPECT_GE (t.numerator, 1);
        // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4.
        EXPECT_TRUE (t.denominator >= 1 && t.denominator <= 64 && (t.denominator & (t.denominator - 1)) == 0) << t.denominator;
        // ASSERT leaves the helper here, as the bar comparisons below mean nothing for NaN or
        // infinity.
        ASSERT_TRUE (std::isfinite (t.ppqPosition) && std::isfinite (t.ppqBarStart)) << t.ppqPosition << " " << t.ppqBarStart;
        // In quarters, so 6/8 gives 3. The 4.0 also keeps the product out of int, where the
        // numerator 1 << 30 used below would overflow.
        const auto barLength = t.numerator * 4.0 / t.denominator;
        EXPECT_LE (t.ppqBarStart, t.ppqPosition + 1.0e-9);
        EXPECT_LT (t.ppqPosition - t.ppqBarStart, barLength * (1.0 + 1.0e-12)) << t.ppqPosition << " " << t.ppqBarStart;
    }
}

TEST (TransportReader, InvalidTempoAndTimeSignatureKeepTheLastValidOnes)
{
    struct Case
    {
        const char* what;
        juce::Optional<double> bpm;
        juce::Optional<TimeSignature> sig;
        double expectedBpm;
        int expectedNumerator, expectedDenominator;
    };

    const Case cases[] = {
        { "valid", 97.0, TimeSignature { 7, 8 }, 97.0, 7, 8 },
        { "tempo 0", 0.0, TimeSignature { 3, 4 }, 133.0, 3, 4 },
        { "tempo negative", -120.0, {}, 133.0, 5, 16 },
        { "tempo NaN", notANumber, {}, 133.0, 5, 16 },
        { "tempo infinite", infinity, {}, 133.0, 5, 16 },
        { "tempo missing", {}, {}, 133.0, 5, 16 },
        { "numerator 0", 133.0, TimeSignature { 0, 4 }, 133.0, 5, 16 },
        { "denominator 0", 133.0, TimeSignature { 4, 0 }, 133.0, 5, 16 },
        { "denominator 3", 133.0, TimeSignature { 4, 3 }, 133.0, 5, 16 },
        { "denominator 128", 133.0, TimeSignature { 4, 128 }, 133.0, 5, 16 },
        { "numerator negative", 133.0, TimeSignature { -3, 4 }, 133.0, 5, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TransportReader reader;
        reader.prepare (rate);

        // A first block with nothing valid: 120 BPM in 4/4.
        auto first = playingAt (0.0, 0.0, notANumber, { 0, 0 });
        EXPECT_EQ (reader.read (first, 512).bpm, 120.0);
        EXPECT_EQ (reader.getTransport().numerator, 4);
        EXPECT_EQ (reader.getTransport().denominator, 4);

        // These values differ from 120 BPM in 4/4, so keeping the last valid ones can be told from
        // falling back to the first block's.
        reader.read (playingAt (1.0, 0.0, 133.0, { 5, 16 }), 512);

        auto info = playingAt (1.0, 0.0);
        // An empty Optional leaves the value out of the position. Tempo and meter are judged
        // separately: "tempo 0" keeps 133 BPM but takes the new 3/4.
        info.setBpm (c.bpm);
        info.setTimeSignature (c.sig);
        const auto& t = reader.read (info, 512);
        EXPECT_EQ (t.bpm, c.expectedBpm);
        EXPECT_EQ (t.numerator, c.expectedNumerator);
        EXPECT_EQ (t.denominator, c.expectedDenominator);
    }
}

TEST (TransportReader, BarStartIsTheHostsOnlyWhileItHoldsThePosition)
{
    struct Case
    {
        const char* what;
        double ppq, hostBarStart;
        TimeSignature sig;
        double expected;
    };

    // A bar start holds the position if it lies at or before it by less than a bar. 9.5 - 5.5 is a
    // whole 4/4 bar, so the grid counted from 0 applies: floor (9.5 / 4) * 4 = 8. 8.5 - 7 is less
    // than the 3 quarters of a 3/4 bar, so 7 stays although the grid gives 6. At -1.5 in 3/4,
    // rounding down gives -3, not 0.
    const Case cases[] = {
        { "consistent", 9.5, 8.0, { 4, 4 }, 8.0 },
        { "after the position", 9.5, 12.0, { 4, 4 }, 8.0 },
        { "a whole bar before", 9.5, 5.5, { 4, 4 }, 8.0 },
        { "exactly one bar before", 12.0, 8.0, { 4, 4 }, 12.0 },
        { "6/8 bar in eighths", 7.0, 12.0, { 6, 8 }, 6.0 },
        { "negative position, bar start 0", -1.5, 0.0, { 3, 4 }, -3.0 },
        { "not on the reader's grid but holding the position (meter change)", 8.5, 7.0, { 3, 4 }, 7.0 },
        { "NaN bar start", 9.5, notANumber, { 4, 4 }, 8.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TransportReader reader;
        reader.prepare (rate);
        EXPECT_EQ (reader.read (playingAt (c.ppq, c.hostBarStart, 120.0, c.sig), 512).ppqBarStart, c.expected);
    }
}

TEST (TransportReader, AHostCaughtWithAWrongBarStartIsNotTrustedAgain)
{
    // Newer builds of one DAW report (bar - 1) x 4 in 3/4: right in bar 1, caught in the
    // first block of bar 2 (bar start 4 lies after quarter 3.1), and in bar 2 beyond
    // quarter 4, where 4 would seem to hold the position, the reader's grid is kept.
    TransportReader reader;
    reader.prepare (rate);
    const TimeSignature threeFour { 3, 4 };

    // 2400 samples are 0.1 quarter, so this block ends at 3.0, where the next one begins.
    EXPECT_EQ (reader.read (playingAt (2.9, 0.0, 120.0, threeFour), 2400).ppqBarStart, 0.0);
    EXPECT_TRUE (reader.trustsHostBarStart());
    EXPECT_EQ (reader.read (playingAt (3.0, 4.0, 120.0, threeFour), 2400).ppqBarStart, 3.0);
    EXPECT_FALSE (reader.trustsHostBarStart());
    // The position has leapt ahead from 3.1, but the lost trust outlasts that too, and floor (4.5
    // / 3) * 3 gives 3.
    EXPECT_EQ (reader.read (playingAt (4.5, 4.0, 120.0, threeFour), 2400).ppqBarStart, 3.0);
}

TEST (TransportReader, BarStartsMustMoveOneBarAtATime)
{
    // A block starting past the bar line with a bar start that holds the position but moved
    // by more than the previous bar's length is not believed.
    TransportReader reader;
    reader.prepare (rate);
    const TimeSignature threeFour { 3, 4 };
    reader.read (playingAt (2.9, 0.0, 120.0, threeFour), 28800);   // ends at quarter 4.1
    // The bar start moved from 0 to 4 although a 3/4 bar is only 3 long, so the grid's 3 is
    // expected.
    EXPECT_EQ (reader.read (playingAt (4.1, 4.0, 120.0, threeFour), 512).ppqBarStart, 3.0);

    // A meter change at a bar line: the bar start moves by the old bar's length.
    TransportReader changing;
    changing.prepare (rate);
    changing.read (playingAt (3.9, 0.0), 2400);
    // From 0 to 4 is one bar of the old 4/4, though a 3/4 grid from 0 would give 3. The 72000
    // samples then last 3 quarters, up to the next bar line at 7.
    EXPECT_EQ (changing.read (playingAt (4.0, 4.0, 120.0, threeFour), 72000).ppqBarStart, 4.0);
    EXPECT_EQ (changing.read (playingAt (7.0, 7.0, 120.0, threeFour), 512).ppqBarStart, 7.0);
    EXPECT_TRUE (changing.trustsHostBarStart());
}

TEST (TransportReader, MissingOrRepeatedPositionsContinueThePreviousBlock)
{
    TransportReader reader;
    reader.prepare (rate);
    const auto q = 512.0 / 24000.0;

    reader.read (playingAt (3.99, 0.0), 512);
    const auto& next = reader.read (juce::Optional<PositionInfo>(), 512);
    EXPECT_TRUE (next.isPlaying);
    EXPECT_DOUBLE_EQ (next.ppqPosition, 3.99 + q);
    // 3.99 plus one block is about 4.011, so the continued position has crossed into the bar that
    // starts at 4.
    EXPECT_EQ (next.ppqBarStart, 4.0);
    EXPECT_FALSE (next.jumped);

    // The same position again after a block that moved: not updated, so played on.
    reader.read (playingAt (8.0, 8.0), 512);
    EXPECT_DOUBLE_EQ (reader.read (playingAt (8.0, 8.0), 512).ppqPosition, 8.0 + q);
    // The second repeat is counted from the end of the block before, not from the host's 8.0, so
    // repeats add up.
    EXPECT_DOUBLE_EQ (reader.read (playingAt (8.0, 8.0), 512).ppqPosition, 8.0 + 2 * q);
    EXPECT_TRUE (reader.trustsHostBarStart());

    // Stopped, a missing position keeps the transport stopped where it was.
    auto stopped = playingAt (2.0, 0.0);
    stopped.setIsPlaying (false);
    reader.read (stopped, 512);
    const auto& still = reader.read (juce::Optional<PositionInfo>(), 512);
    EXPECT_FALSE (still.isPlaying);
    EXPECT_EQ (still.ppqPosition, 2.0);
}

TEST (TransportReader, PositionsRoundedByTheHostContinueThePreviousBlockExactly)
{
    // A host that rounds its positions to 1/1920 quarter: taken as given, consecutive
    // windows would overlap or leave gaps of up to that much.
    TransportReader reader;
    reader.prepare (rate);
    const auto samplesPerQuarter = rate / (97.0 / 60.0);
    double expected = 0.0;

    for (int i = 0; i < 2000; ++i)
    {
        const auto exact = i * 1024 / samplesPerQuarter;
        // This is off by at most half a step, about 0.00026 quarter, where a block lasts about
        // 0.0345.
        const auto rounded = std::round (exact * 1920.0) / 1920.0;
        const auto& t = reader.read (playingAt (rounded, std::floor (rounded / 4.0) * 4.0, 97.0), 1024);
        // The tolerance is far below the rounding error, so a reader that passed the rounded
        // positions on would fail here.
        ASSERT_NEAR (t.ppqPosition, i == 0 ? 0.0 : expected, 1.0e-9) << i;
        ASSERT_FALSE (t.jumped);
        expected = t.ppqPosition + 1024.0 / rate * (97.0 / 60.0);
    }
}

TEST (TransportReader, JumpsAreFlaggedOnlyWhereThePositionBreaksOff)
{
    struct Case
    {
        const char* what;
        double secondPpq;
        bool firstPlaying;
        bool jumped;
    };

    const auto end = 1.0 + 512.0 / 24000.0;
    // The tolerance must lie between 0.01 and 0.0625 quarter, a 64th note. Starting after a
    // stopped block is no jump, however far away the new position is.
    const Case cases[] = {
        { "continues", end, true, false },
        { "within the tolerance (tempo ramp)", end + 0.01, true, false },
        { "back to a loop start", 0.0, true, true },
        { "back by a 64th", end - 0.0625, true, true },
        { "forward by a beat", end + 1.0, true, true },
        { "starting to play is no jump", 17.0, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TransportReader reader;
        reader.prepare (rate);
        auto first = playingAt (1.0, 0.0);
        first.setIsPlaying (c.firstPlaying);
        reader.read (first, 512);
        EXPECT_EQ (reader.read (playingAt (c.secondPpq, std::floor (c.secondPpq / 4.0) * 4.0), 512).jumped, c.jumped);
    }
}

TEST (TransportReader, NoHostValueMakesTheTransportUnusable)
{
    const double values[] = { notANumber, infinity, -infinity, 0.0, -0.0, -1.0, 1.0e-300, 3.75, -7.25, 1.0e15, -1.0e15, 1.0e300, -1.0e300 };
    const int ints[] = { -2, 0, 1, 3, 4, 8, 64, 65, 1 << 30 };
    std::mt19937 random (7);
    auto pickValue = [&] { return values[random() % std::size (values)]; };
    auto pickInt = [&] { return ints[random() % std::size (ints)]; };

    // One reader takes all the blocks, so damage done by one host value would also show in later
    // ones.
    TransportReader reader;
    reader.prepare (rate);

    for (int i = 0; i < 20000; ++i)
    {
        juce::Optional<PositionInfo> position;
        if (random() % 8 != 0)
        {
            PositionInfo info;
            info.setIsPlaying (random() % 4 != 0);
            if (random() % 2) info.setBpm (pickValue());
            if (random() % 2) info.setTimeSignature (TimeSignature { pickInt(), pickInt() });
            if (random() % 2) info.setPpqPosition (pickValue());
            if (random() % 2) info.setPpqPositionOfLastBarStart (pickValue());
            if (random() % 2) info.setTimeInSamples (static_cast<juce::int64> (random()) - (1 << 30));
            position = info;
        }

        // Sizes run from -100 to 4899, so empty and negative blocks come up as well.
        expectUsable (reader.read (position, static_cast<int> (random() % 5000) - 100));
        if (testing::Test::HasFailure())
            FAIL() << "block " << i;
    }
}

TEST (TransportReader, FreeClockRunsAt120BpmIn44FromTheFirstBlock)
{
    TransportReader reader;
    reader.prepare (rate);
    EXPECT_EQ (reader.read (nullptr, 512).ppqPosition, 0.0);

    for (int i = 1; i < 188; ++i)
    {
        const auto& t = reader.read (nullptr, 512);
        // 120 BPM is 2 quarters a second, so each sample adds 2 / 48000 quarter.
        EXPECT_DOUBLE_EQ (t.ppqPosition, (2.0 / rate) * 512.0 * i);
        EXPECT_EQ (t.ppqBarStart, t.ppqPosition < 4.0 ? 0.0 : 4.0);
        EXPECT_FALSE (t.jumped);
    }

    // The first read and the 187 in the loop all count: 188 blocks, 96256 samples.
    EXPECT_EQ (reader.getFreeClockSamples(), 188 * 512);
}
