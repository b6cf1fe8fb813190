/*
 * Tests the row tools in two parts: the Euclidean pattern generator alone, and the tools that
 * change a row's live parameter values. Patterns are compared as strings in which x is a hit and a
 * dot is a rest. For the other tools the fixture fills a row with scramble(), takes snapshots with
 * beatFields() and compares whole snapshots or slices of them, so a field that was lost or left
 * behind shows up. Rows count from 0, beats and bars from 1.
 */
#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"
#include "editing/RowTools.h"

#include <gtest/gtest.h>

using namespace ParameterIds;

namespace
{
    std::string text (const std::vector<bool>& pattern)
    {
        std::string s;
        for (auto hit : pattern)
            s += hit ? 'x' : '.';
        return s;
    }

    struct RowToolsTest : ::testing::Test
    {
        OstinalPlugin processor;
        // Bound to the processor's own tree, so `processor` has to be declared first.
        juce::AudioProcessorValueTreeState& state = *processor.getParameterTree();

        float live (const juce::String& id) { return state.getRawParameterValue (id)->load(); }
        // Stores past the undo history, so values prepared by a test are not undo steps.
        void set (const juce::String& id, float value) { state.getRawParameterValue (id)->store (value); }

        // Every per-beat value of a row's 32 beats, in one list.
        std::vector<float> beatFields (int r)
        {
            // The list runs beat by beat, and each beat adds the same number of values in the same
            // order. The rotation test depends on this when it cuts the list into equal slices.
            std::vector<float> values;
            for (int b = 1; b <= PatternSize::numBeats; ++b)
            {
                for (const auto& id : { beatOnOff (r, b), beatBarsToRepeatOver (r, b), userSetSwing (r, b), userSetBeatLength (r, b),
                                        velocity (r, b), probability (r, b), ratchet (r, b), condition (r, b) })
                    values.push_back (live (id));
                for (int k = 1; k <= PatternSize::numBars; ++k)
                {
                    values.push_back (live (barOnOff (r, b, k)));
                    values.push_back (live (barVelocity (r, b, k)));
                }
            }
            return values;
        }

        // A different value in every field of every beat of the row.
        void scramble (int r)
        {
            // Several fields repeat after a few beats, but velocity (b / 33) and beat length (b /
            // 32) differ for all 32, so no two beats have the same slice and a beat moved to the
            // wrong place is noticed.
            for (int b = 1; b <= PatternSize::numBeats; ++b)
            {
                set (beatOnOff (r, b), (float) (b % 2));
                set (beatBarsToRepeatOver (r, b), (float) (1 + b % 7));
                // Runs from -0.9375 on beat 1 to 1.0 on beat 32.
                set (userSetSwing (r, b), -1.0f + (float) b / 16.0f);
                set (userSetBeatLength (r, b), (float) b / 32.0f);
                set (velocity (r, b), (float) b / 33.0f);
                set (probability (r, b), (float) (b % 10) / 10.0f);
                set (ratchet (r, b), (float) (1 + b % 8));
                set (condition (r, b), (float) (b % 9));
                for (int k = 1; k <= PatternSize::numBars; ++k)
                {
                    set (barOnOff (r, b, k), (float) ((b + k) % 2));
                    // Mixes beat and bar, so swapped bars show as well: beat 11, bar 10 gives 110
                    // % 100 = 10, stored as 0.1.
                    set (barVelocity (r, b, k), (float) ((b * k) % 100) / 100.0f);
                }
            }
        }

        // `count` may go past the visible beats, which is how the tests show that hidden beats
        // were left alone.
        std::string onOffs (int r, int count)
        {
            std::string s;
            for (int b = 1; b <= count; ++b)
                s += live (beatOnOff (r, b)) != 0.0f ? 'x' : '.';
            return s;
        }
    };
}

TEST (Euclidean, KnownPatterns)
{
    // Also covers the edges: 9 hits in 8 steps fill them all, -2 hits give none, a rotation by 8
    // of 8 changes nothing, and -1 moves the hits one step earlier.
    const std::tuple<int, int, int, const char*> table[] = {
        { 3, 8, 0, "x..x..x." }, { 5, 8, 0, "x.xx.xx." }, { 2, 5, 0, "x.x.." }, { 3, 4, 0, "x.xx" },
        { 4, 7, 0, "x.x.x.x" }, { 0, 4, 0, "...." }, { 4, 4, 0, "xxxx" }, { 1, 1, 0, "x" }, { 0, 1, 0, "." },
        { 3, 8, 1, ".x..x..x" }, { 3, 8, 2, "x.x..x.." }, { 5, 8, 8, "x.xx.xx." }, { 5, 8, -1, ".xx.xx.x" },
        { 9, 8, 0, "xxxxxxxx" }, { -2, 3, 0, "..." },
    };

    for (const auto& [k, n, rotation, expected] : table)
        EXPECT_EQ (text (RowTools::euclidean (k, n, rotation)), expected) << k << " of " << n << ", rotation " << rotation;

    EXPECT_TRUE (RowTools::euclidean (3, 0, 0).empty());
}

TEST (Euclidean, EveryCountOverOneToSixteenStepsIsEvenAndRotates)
{
    for (int n = 1; n <= 16; ++n)
    {
        for (int k = 0; k <= n; ++k)
        {
            SCOPED_TRACE (testing::Message() << k << " of " << n);
            const auto base = RowTools::euclidean (k, n, 0);
            ASSERT_EQ ((int) base.size(), n);
            EXPECT_EQ ((int) std::count (base.begin(), base.end(), true), k);

            // Without hits there is no first beat to check and no gap to measure.
            if (k == 0)
                continue;

            EXPECT_TRUE (base[0]) << "the first hit is on beat 1";

            // Even: the gaps between neighbouring hits (around the bar) differ by at most 1.
            std::vector<int> gaps;
            // For 3 of 8 the hits are at 0, 3 and 6: the loop collects the gaps 3 and 3, and the
            // closing gap around the bar is 0 + 8 - 6 = 2. Largest minus smallest is 1. A single
            // hit gives one gap of n, so the list is never empty.
            int last = -1, first = -1;
            for (int i = 0; i < n; ++i)
            {
                if (! base[(size_t) i])
                    continue;
                if (last >= 0)
                    gaps.push_back (i - last);
                else
                    first = i;
                last = i;
            }
            gaps.push_back (first + n - last);
            const auto [smallest, largest] = std::minmax_element (gaps.begin(), gaps.end());
            EXPECT_LE (*largest - *smallest, 1) << text (base);

            // A rotation r moves every hit r steps later.
            for (int r = 0; r < n; ++r)
            {
                const auto rotated = RowTools::euclidean (k, n, r);
                // Step i must turn up at (i + r) % n. For 3 of 8 with r = 2, the hits 0, 3, 6 move
                // to 2, 5 and, wrapped around, 0.
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (rotated[(size_t) ((i + r) % n)], base[(size_t) i]) << "rotation " << r;
            }
        }
    }
}

TEST_F (RowToolsTest, FillActsOnTheVisibleBeatsOnly)
{
    // A beat that is only partly inside the row counts as visible, so 7.5 becomes 8.
    set (selectedNumberOfBeats (1), 7.5f);   // eight beats show
    RowTools tools (state, processor.getEditing().getHistory(), 1);
    EXPECT_EQ (tools.visibleBeats(), 8);

    tools.euclideanFill (5, 0);
    EXPECT_EQ (onOffs (1, 10), "x.xx.xx.xx");   // beats 9 and 10 keep their default (on)
    tools.euclideanFill (3, 1);
    EXPECT_EQ (onOffs (1, 8), ".x..x..x");

    // Turns ".x..x..x" into "x.xx.xx." on the eight visible beats; the two x at the end are the
    // hidden beats 9 and 10, still on.
    tools.invert();
    EXPECT_EQ (onOffs (1, 10), "x.xx.xx.xx");
    tools.clear();
    EXPECT_EQ (onOffs (1, 10), "........xx");
    tools.allOn();
    EXPECT_EQ (onOffs (1, 10), "xxxxxxxxxx");
    EXPECT_EQ (onOffs (0, 4), "xxxx");   // other rows untouched
}

TEST_F (RowToolsTest, RotateMovesEveryFieldAndRotatingBackIsTheIdentity)
{
    scramble (2);
    // Makes all 32 beats visible, so the rotation wraps from the first beat to the last.
    set (selectedNumberOfBeats (2), 32.0f);
    RowTools tools (state, processor.getEditing().getHistory(), 2);
    const auto before = beatFields (2);
    const auto perBeat = before.size() / PatternSize::numBeats;

    tools.rotate (true);
    const auto left = beatFields (2);

    // Beat 2 is now beat 1 and beat 1 the 32nd, every field with it.
    EXPECT_TRUE (std::equal (left.begin(), left.begin() + (long) perBeat, before.begin() + (long) perBeat));
    EXPECT_TRUE (std::equal (left.end() - (long) perBeat, left.end(), before.begin()));

    tools.rotate (false);
    EXPECT_EQ (beatFields (2), before);
    // The same round trip in the other order, right and then left.
    tools.rotate (false);
    tools.rotate (true);
    EXPECT_EQ (beatFields (2), before);

    // Over fewer visible beats the hidden ones stay where they are.
    set (selectedNumberOfBeats (2), 3.0f);
    // The tools object was made while 32 beats showed, so the count has to be read at each call
    // and not kept. Beats 1, 2, 3 become 3, 1, 2, which puts the old third slice first.
    tools.rotate (false);
    const auto three = beatFields (2);
    EXPECT_TRUE (std::equal (three.begin(), three.begin() + (long) perBeat, before.begin() + 2 * (long) perBeat));
    EXPECT_TRUE (std::equal (three.begin() + 3 * (long) perBeat, three.end(), before.begin() + 3 * (long) perBeat));
}

TEST_F (RowToolsTest, CopyAndPasteBetweenRowsKeepTheTargetsNoteAndSwitch)
{
    // Each row field of the source, and whether the paste carries it (or the target keeps its own).
    struct RowField
    {
        // A pointer to the function that builds the id, so one table serves both the source row
        // and the target row.
        juce::String (*id) (int r);
        float sourceValue;
        bool carried;
    };

    const RowField rowFields[] = {
        { selectedNumberOfBeats, 5.5f, true },
        { beatLength, 0.7f, true },
        { lengthPerBeat, 1.0f, true },
        { midiNoteNumber, 50.0f, false },
        { rhythmOnOff, 0.0f, false },
        { midiChannel, 7.0f, false },
    };

    // Only the source is scrambled. The target keeps its defaults, so the two rows differ before
    // the paste.
    scramble (0);
    for (const auto& field : rowFields)
        set (field.id (0), field.sourceValue);

    const auto targetBefore = beatFields (3);
    std::vector<float> targetRowBefore;
    for (const auto& field : rowFields)
        targetRowBefore.push_back (live (field.id (3)));

    auto& history = processor.getEditing().getHistory();
    RowTools (state, history, 3).paste (RowTools (state, history, 0).copy());

    EXPECT_EQ (beatFields (3), beatFields (0));
    // Allows for a few units in the last place, since 0.7 is not exact in binary. Fields that are
    // not carried are compared with the target's own earlier value.
    for (size_t i = 0; i < std::size (rowFields); ++i)
        EXPECT_FLOAT_EQ (live (rowFields[i].id (3)), rowFields[i].carried ? rowFields[i].sourceValue : targetRowBefore[i]) << rowFields[i].id (3);

    // One undo step gives the target back every field the paste changed.
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (beatFields (3), targetBefore);
    for (size_t i = 0; i < std::size (rowFields); ++i)
        EXPECT_FLOAT_EQ (live (rowFields[i].id (3)), targetRowBefore[i]) << rowFields[i].id (3);
}
