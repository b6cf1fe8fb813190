// The free clock: the transport the app plays by without a host, driven by the standalone
// app's transport strip.

#include "engine/transport/FreeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480;   // 0.01 s: at 120 BPM a fiftieth of a quarter note

    // Keeps a clock and the transport it writes together, so a test can change a setting and still
    // read what the last block reported.
    struct Clocked
    {
        FreeClock clock;
        Transport transport;

        // The reference is to the one transport that the next call overwrites; copy a value to
        // compare it across blocks.
        const Transport& block()
        {
            clock.advance (transport, rate, blockSize);
            return transport;
        }

        // Runs blocks until one starts at or past the quarter note; returns that block's transport.
        const Transport& runTo (double quarter)
        {
            // The limit ends the loop if the clock never arrives, as when it is stopped. The
            // tolerance accepts a start that rounding left just under the target.
            for (int i = 0; i < 1000000; ++i)
                if (block().ppqPosition.value() >= quarter - 1.0e-9)
                    break;
            return transport;
        }
    };
}

TEST (FreeClock, TempoChangesContinueFromWhereTheClockIs)
{
    struct Case
    {
        double from, to;
    };
    const Case cases[] = { { 120.0, 60.0 }, { 120.0, 300.0 }, { 20.0, 187.5 }, { 95.5, 96.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to);
        Clocked k;
        k.clock.setTempo (c.from);

        for (int i = 0; i < 150; ++i)
            k.block();

        // The block after the change starts where the last one ended, then steps at the new tempo.
        const auto before = k.transport.ppqPosition.value();
        k.clock.setTempo (c.to);
        const auto first = k.block().ppqPosition.value();
        // The last block still ran at the old tempo, so its length counts in full: from 120 to 60
        // BPM this step is 0.02 quarter notes and the next one 0.01.
        EXPECT_NEAR (first, before + blockSize / rate * c.from / 60.0, 1.0e-12);
        EXPECT_EQ (k.transport.bpm.value(), c.to);
        const auto second = k.block().ppqPosition.value();
        EXPECT_NEAR (second - first, blockSize / rate * c.to / 60.0, 1.0e-12);
        EXPECT_LE (k.transport.ppqBarStart.value(), k.transport.ppqPosition.value());
    }
}

TEST (FreeClock, TimeSignatureChangesAtTheNextBarLine)
{
    struct Case
    {
        TimeSignature from, to;
        double changeAt;
    };
    // The changes come in mid-bar, with the next bar lines at 4, 6 and 3.5 quarter notes.
    const Case cases[] = {
        { { 4, 4 }, { 7, 8 }, 1.0 },
        { { 3, 4 }, { 5, 16 }, 5.5 },
        { { 7, 8 }, { 4, 4 }, 0.1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.to.numerator << "/" << c.to.denominator);
        Clocked k;
        k.clock.setMeter (c.from);
        // In quarter notes: 7/8 gives 3.5 and 5/16 gives 1.25. These lengths are exact in binary,
        // which lets the bar starts below be compared for equality.
        const auto oldBar = c.from.numerator * 4.0 / c.from.denominator;
        const auto newBar = c.to.numerator * 4.0 / c.to.denominator;

        k.runTo (c.changeAt);
        k.clock.setMeter (c.to);
        // For the change at 5.5 in 3/4, one whole bar has passed, so the line is at (1 + 1) * 3 =
        // 6.
        const auto barLine = (std::floor (k.transport.ppqPosition.value() / oldBar) + 1.0) * oldBar;

        // The bar in progress keeps its meter and its length; the block that holds the bar
        // line tells where the new meter starts.
        while (k.block().ppqPosition.value() < barLine)
        {
            ASSERT_EQ (k.transport.ppqBarStart.value(), barLine - oldBar);

            // A block that announces the change already carries the new meter, though its bar
            // start is still that of the old bar.
            if (k.transport.timeSignatureStartsAt.has_value())
            {
                ASSERT_EQ (*k.transport.timeSignatureStartsAt, barLine);
                ASSERT_TRUE (*k.transport.timeSignature == c.to);
            }
            else
            {
                ASSERT_TRUE (*k.transport.timeSignature == c.from);
            }
        }

        EXPECT_EQ (k.transport.timeSignature->numerator, c.to.numerator);
        EXPECT_EQ (k.transport.timeSignature->denominator, c.to.denominator);
        EXPECT_EQ (k.transport.ppqBarStart.value(), barLine);

        // The next bar line is one new bar later.
        k.runTo (barLine + newBar);
        // The block found may start after the line: at 120 BPM the 5/16 bar ends at 7.25, inside a
        // block, and the next block starts at 7.26. The bar start must be the line itself.
        EXPECT_EQ (k.transport.ppqBarStart.value(), barLine + newBar);
    }
}

TEST (FreeClock, StopReturnsToBarOneAndAMeterSetWhileStoppedStartsThere)
{
    Clocked k;
    k.runTo (6.3);
    EXPECT_TRUE (k.transport.isPlaying);

    k.clock.setRunning (false);
    // Several blocks, to show that a stopped clock stays at 0 and does not advance from there.
    for (int i = 0; i < 3; ++i)
    {
        k.block();
        EXPECT_FALSE (k.transport.isPlaying);
        EXPECT_EQ (k.transport.ppqPosition.value(), 0.0);
        EXPECT_EQ (k.transport.ppqBarStart.value(), 0.0);
    }

    // With no bar in progress there is nothing to finish, so the new meter holds from the first
    // block played.
    k.clock.setMeter ({ 5, 4 });
    k.clock.setRunning (true);
    k.block();
    EXPECT_TRUE (k.transport.isPlaying);
    EXPECT_EQ (k.transport.ppqPosition.value(), 0.0);
    EXPECT_EQ (k.transport.timeInSamples.value(), 0);
    EXPECT_EQ (k.transport.timeSignature->numerator, 5);

    // Past 4, where a 4/4 bar would have ended.
    k.runTo (4.5);
    EXPECT_EQ (k.transport.ppqBarStart.value(), 0.0);   // a 5/4 bar from the start
    k.runTo (5.0);
    EXPECT_EQ (k.transport.ppqBarStart.value(), 5.0);
}

TEST (FreeClock, SettingsOutOfRangeAreClampedOrIgnored)
{
    struct TempoCase
    {
        double set, expected;
    };
    // Both limits, 20 and 300, are themselves allowed. Infinity clamps like any large value, but
    // NaN has no nearer limit and leaves the tempo as it was.
    const TempoCase tempos[] = { { 20.0, 20.0 }, { 19.99, 20.0 }, { 300.0, 300.0 }, { 300.5, 300.0 },
                                 { -1.0, 20.0 }, { INFINITY, 300.0 }, { NAN, 87.0 } };

    for (const auto& c : tempos)
    {
        FreeClock clock;
        // A tempo away from both limits tells an ignored setting from a clamped one.
        clock.setTempo (87.0);
        clock.setTempo (c.set);
        EXPECT_EQ (clock.getTempo(), c.expected) << c.set;
    }

    // Numerators outside 1 to 32 are refused, as are denominators that are not powers of two from
    // 1 to 64. Unlike a tempo, a meter is not clamped: the earlier 7/8 stays whole.
    const TimeSignature refused[] = { { 0, 4 }, { -3, 4 }, { 33, 4 }, { 4, 0 }, { 4, 3 }, { 4, 12 }, { 4, 128 } };
    for (const auto& m : refused)
    {
        FreeClock clock;
        clock.setMeter ({ 7, 8 });
        clock.setMeter (m);
        EXPECT_TRUE (clock.getMeter() == (TimeSignature { 7, 8 })) << m.numerator << "/" << m.denominator;
    }

    // The smallest and largest values of both parts are still accepted.
    const TimeSignature taken[] = { { 1, 1 }, { 32, 64 }, { 12, 8 } };
    for (const auto& m : taken)
    {
        FreeClock clock;
        clock.setMeter (m);
        EXPECT_TRUE (clock.getMeter() == m) << m.numerator << "/" << m.denominator;
    }
}
