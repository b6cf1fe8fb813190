/*
 * Pins down the processor's parameter list: which ID sits at which index, and each family's range,
 * flags, names, defaults and snapping. Two views of the same parameters are compared, JUCE's flat
 * list by index and the parameter tree by ID, with the processor's own instance list as a third.
 * Index checks use small formulas for the repeating row and beat blocks, backed by literal IDs so
 * that a shared mistake in formula and ID builder would still show. Rows count from 0, while beats
 * and bars count from 1.
 */
#include "pattern/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // GoogleTest builds a new fixture for each test, so every test has its own processor and a
    // value set in one cannot reach another.
    struct ParameterLayoutTest : ::testing::Test
    {
        OstinalAudioProcessor processor;

        const juce::AudioProcessorParameter* at (int index) const { return processor.getParameters()[index]; }

        // The list hands out base-class pointers, which carry no ID, so the parameter is cast to
        // the JUCE type that does. The index must lie within the list, which the size check in the
        // first test establishes.
        juce::String idAt (int index) const
        {
            return dynamic_cast<const juce::AudioProcessorParameterWithID*> (at (index))->paramID;
        }

        // Gives null when the tree has no parameter with exactly this ID, so a caller that uses
        // uncertain IDs has to check first.
        juce::RangedAudioParameter* byId (const juce::String& id) const
        {
            return processor.getParameterTree()->getParameter (id);
        }
    };

    // Two parameters come before the first row. A row takes 5 of its own plus 32 beats of 69,
    // which is 2213, so row 1 starts at 2215 and the five rows end just before 11067.
    int rhythmStart (int r) { return 2 + 2213 * r; }
    // A beat takes 69 places: 2 of its own, 32 bars of 2, then 3 more. Beats count from 1, hence
    // the b - 1: row 1, beat 7 starts at 2215 + 5 + 414 = 2634.
    int beatStart (int r, int b) { return rhythmStart (r) + 5 + 69 * (b - 1); }

    // The probability and ratchet pairs appended after the original 11,079 parameters.
    int chanceStart (int r, int b) { return 11079 + 2 * (32 * r + b - 1); }

    // Then each row's MIDI channel and the control keys' settings, then the humanise switch.
    constexpr int liveInputStart = 11399;
}

TEST_F (ParameterLayoutTest, HoldsEveryParameterOnceInRegistrationOrder)
{
    // An assertion rather than an expectation, because the loop below walks one list while
    // indexing the other and needs both to be equally long.
    ASSERT_EQ (processor.getParameters().size(), 11578);
    ASSERT_EQ (processor.getInstanceParameters().size(), 11578);

    int index = 0;
    for (const auto& parameter : processor.getInstanceParameters())
    {
        ASSERT_EQ (idAt (index), parameter.id()) << "at index " << index;
        // getRawParameterValue returns a pointer, so this compares addresses: the instance list
        // must read the very atomic that the tree updates, not a copy holding an equal number.
        ASSERT_EQ (parameter.liveValue, processor.getParameterTree()->getRawParameterValue (parameter.id())) << "at index " << index;
        ++index;
    }
}

TEST_F (ParameterLayoutTest, FixedIndices)
{
    // Written out as plain numbers and text, independent of the formulas above. The entries sit
    // mostly at the edges of blocks, such as 11066 and 11067, where a parameter added or removed
    // earlier in the list shows up as a shift.
    const std::pair<int, const char*> cases[] = {
        { 0, "loadSaveState" },
        { 1, "barsToRepeatOver" },
        { 2, "RhythmOnOff0" },
        { 7, "beatOnOff0B1" },
        { 11066, "velocityR4B32" },
        { 11067, "GlobalHumanisationScalingFactor" },
        { 11078, "GlobalPushPullrateOfSwingInBars" },
        { 11079, "probabilityR0B1" },
        { 11080, "ratchetR0B1" },
        { 11081, "probabilityR0B2" },
        { 11143, "probabilityR1B1" },
        { 11397, "probabilityR4B32" },
        { 11398, "ratchetR4B32" },
        { 11399, "midiChannelR0" },
        { 11403, "midiChannelR4" },
        { 11404, "inputMode" },
        { 11405, "inputTranspose" },
        { 11406, "inputRootNote" },
        { 11407, "inputChannel" },
        { 11408, "inputLowNote" },
        { 11409, "inputHighNote" },
        { 11410, "humanise" },
        { 11411, "lengthPerBeatR0" },
        { 11415, "lengthPerBeatR4" },
        { 11416, "conditionR0B1" },
        { 11447, "conditionR0B32" },
        { 11448, "conditionR1B1" },
        { 11575, "conditionR4B32" },
        { 11576, "fill" },
        { 11577, "inputFillNote" },
    };

    for (const auto& [index, id] : cases)
        EXPECT_EQ (idAt (index), id) << "index " << index;
}

TEST_F (ParameterLayoutTest, RhythmAndBeatBlockFormulas)
{
    // Row, beat and bar of each sample, picked to touch the first and last of each range. For { 1,
    // 7, 3 }, R is 2215 and B is 2634, so bar 3 has its switch at 2640 and its velocity at 2641.
    const std::tuple<int, int, int> spread[] = { { 0, 1, 1 }, { 0, 32, 32 }, { 1, 7, 3 }, { 2, 16, 17 },
                                                 { 3, 12, 7 }, { 4, 1, 32 }, { 4, 32, 1 } };

    for (const auto& [r, b, k] : spread)
    {
        const auto R = rhythmStart (r);
        EXPECT_EQ (idAt (R), ParameterIds::rhythmOnOff (r));
        EXPECT_EQ (idAt (R + 1), ParameterIds::selectedNumberOfBeats (r));
        EXPECT_EQ (idAt (R + 2), ParameterIds::rowBarsToRepeatOver (r));
        EXPECT_EQ (idAt (R + 3), ParameterIds::midiNoteNumber (r));
        EXPECT_EQ (idAt (R + 4), ParameterIds::beatLength (r));

        const auto B = beatStart (r, b);
        EXPECT_EQ (idAt (B), ParameterIds::beatOnOff (r, b));
        EXPECT_EQ (idAt (B + 1), ParameterIds::beatBarsToRepeatOver (r, b));
        // Bars count from 1, so bar 1 lands on B + 2, right after the beat's own two parameters,
        // and bar 32 fills B + 64 and B + 65, just before the swing at B + 66.
        EXPECT_EQ (idAt (B + 2 * k), ParameterIds::barOnOff (r, b, k));
        EXPECT_EQ (idAt (B + 2 * k + 1), ParameterIds::barVelocity (r, b, k));
        EXPECT_EQ (idAt (B + 66), ParameterIds::userSetSwing (r, b));
        EXPECT_EQ (idAt (B + 67), ParameterIds::userSetBeatLength (r, b));
        EXPECT_EQ (idAt (B + 68), ParameterIds::velocity (r, b));
    }

    // These pairs are checked for all 160 beats instead of a sample, and the assertions stop at
    // the first mismatch, since one shift would make every later pair fail too.
    for (int r = 0; r < 5; ++r)
    {
        for (int b = 1; b <= 32; ++b)
        {
            ASSERT_EQ (idAt (chanceStart (r, b)), ParameterIds::probability (r, b));
            ASSERT_EQ (idAt (chanceStart (r, b) + 1), ParameterIds::ratchet (r, b));
        }
    }

    for (int r = 0; r < 5; ++r)
        EXPECT_EQ (idAt (liveInputStart + r), ParameterIds::midiChannel (r));

    // The order of this array is the expected order of indices 11404 to 11409, so it must not be
    // rearranged for looks.
    const juce::String inputIds[] = { ParameterIds::inputMode, ParameterIds::inputTranspose, ParameterIds::inputRootNote,
                                      ParameterIds::inputChannel, ParameterIds::inputLowNote, ParameterIds::inputHighNote };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (idAt (liveInputStart + 5 + i), inputIds[i]);

    // Literal IDs tie the formulas to real text without going through ParameterIds. The second one
    // is 7405 + 14 = 7419.
    EXPECT_EQ (idAt (beatStart (0, 1)), "beatOnOff0B1");
    EXPECT_EQ (idAt (beatStart (3, 12) + 2 * 7), "barOnOffR3B12Bar7");
}

TEST_F (ParameterLayoutTest, FamiliesHaveTheirRangesFlagsAndNames)
{
    // Range, step and default are in the parameter's own units, not normalised to 0 to 1. A step
    // of 0 means the range is continuous.
    struct Row { juce::String id; const char* name; float start, end, step, defaultValue; bool automatable, discrete, boolean; };
    // One or two members stand for each family. The name is shared by the whole family and leaves
    // out row, beat and bar, and it can differ from the ID in case: userSetbeatLength against
    // userSetBeatLengthR0B1. A step alone does not make a parameter discrete, as
    // selectedNumberOfBeats steps by 0.5 and is not. The default note rises with the row, so row 3
    // has 36 + 3 = 39.
    const Row rows[] = {
        { "loadSaveState", "loadSaveState", 0, 1, 1, 0, false, true, true },
        { "barsToRepeatOver", "barsToRepeatOver", 1, 32, 1, 1, true, true, false },
        { "RhythmOnOff3", "RhythmOnOff", 0, 1, 1, 1, true, true, true },
        { "selectedNumberOfBeats2", "selectedNumberOfBeats", 1, 32, 0.5f, 4, true, false, false },
        { "barsToRepeatOver4", "barsToRepeatOver", 1, 32, 1, 1, true, true, false },
        { "midiNoteNumber3", "midiNoteNumber", 1, 127, 1, 39, true, true, false },
        { "beatLength1", "beatLength", 0, 1, 0, 0.4f, true, false, false },
        { "beatOnOff2B5", "beatOnOff", 0, 1, 1, 1, true, true, true },
        { "barsToRepeatOver2B5", "barsToRepeatOver", 1, 32, 1, 1, true, true, false },
        { "barOnOffR1B2Bar3", "barOnOff", 0, 1, 1, 1, true, true, true },
        { "barVelocityR1B2Bar3", "barVelocity", 0, 1, 0, 1, true, false, false },
        { "userSetSwingR0B9", "userSetSwing", -1, 1, 0, 0, true, false, false },
        { "userSetBeatLengthR0B1", "userSetbeatLength", 0, 1, 0, 0.4f, true, false, false },
        { "velocityR4B32", "velocity", 0, 1, 0, 0.75f, true, false, false },
        { "GlobalHumanisationScalingFactor", "GlobalHumanisationScalingFactor", 0, 1, 0, 0.01f, true, false, false },
        { "GlobalHumanisationPopThreshold", "GlobalHumanisationPopThreshold", 0, 1, 0, 0.4f, true, false, false },
        { "GlobalHumanisationPopScalingFactor", "GlobalHumanisationPopScalingFactor", 0, 1, 0, 0.4f, true, false, false },
        { "GlobalHumanisationEmphasiseOne", "GlobalHumanisationEmphasiseOne", 0, 1, 1, 1, true, true, true },
        { "GlobalHumanisationemphasiseTheCount", "GlobalHumanisationemphasiseTheCount", 0, 1, 1, 0, true, true, true },
        { "GlobalHumanisationfunctionSetting", "GlobalHumanisationfunctionSetting", 0, 2, 1, 0, true, true, false },
        { "GlobalPushPullSineSwing", "GlobalPushPullSineSwing", 0, 1, 1, 1, true, true, true },
        { "GlobalPushPullphaseInvert", "GlobalPushPullphaseInvert", 0, 1, 1, 0, true, true, true },
        { "GlobalPushPullmagnitude", "GlobalPushPullmagnitude", 0, 1, 1, 0, true, true, true },
        { "GlobalPushPullswingReset", "GlobalPushPullswingReset", 0, 1, 1, 0, true, true, true },
        { "GlobalPushPullpwm", "GlobalPushPullpwm", 0, 1, 0, 0, true, false, false },
        { "GlobalPushPullrateOfSwingInBars", "GlobalPushPullrateOfSwingInBars", 0, 1, 0, 0, true, false, false },
        { "probabilityR0B1", "probability", 0, 1, 0, 1, true, false, false },
        { "probabilityR3B17", "probability", 0, 1, 0, 1, true, false, false },
        { "ratchetR0B1", "ratchet", 1, 8, 1, 1, true, true, false },
        { "ratchetR4B32", "ratchet", 1, 8, 1, 1, true, true, false },
        { "midiChannelR0", "midiChannel", 1, 16, 1, 1, true, true, false },
        { "midiChannelR4", "midiChannel", 1, 16, 1, 1, true, true, false },
        { "inputMode", "inputMode", 0, 2, 1, 0, true, true, false },
        { "inputTranspose", "inputTranspose", 0, 1, 1, 0, true, true, true },
        { "inputRootNote", "inputRootNote", 0, 127, 1, 60, true, true, false },
        { "inputChannel", "inputChannel", 0, 16, 1, 0, true, true, false },
        { "inputLowNote", "inputLowNote", 0, 127, 1, 0, true, true, false },
        { "inputHighNote", "inputHighNote", 0, 127, 1, 127, true, true, false },
        { "humanise", "humanise", 0, 1, 1, 0, true, true, true },
        { "lengthPerBeatR2", "lengthPerBeat", 0, 1, 1, 0, true, true, true },
        { "conditionR3B17", "condition", 0, 8, 1, 0, true, true, false },
        { "fill", "fill", 0, 1, 1, 0, true, true, true },
        { "inputFillNote", "inputFillNote", -1, 127, 1, -1, true, true, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* p = byId (row.id);
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        // The argument is the longest length wanted; 100 exceeds every name in the table, so
        // nothing is cut off.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.name);
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.step);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        // JUCE reports defaults normalised, so the value goes back through the range first. For
        // inputRootNote, 60 / 127 is about 0.472, which converts back to 60.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_EQ (p->isAutomatable(), row.automatable);
        EXPECT_EQ (p->isDiscrete(), row.discrete);
        EXPECT_EQ (p->isBoolean(), row.boolean);
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getVersionHint(), 0);
    }
}

TEST_F (ParameterLayoutTest, FreshInstanceHoldsTheDefaults)
{
    // Reads the value in the parameter's own units, as the tree's atomic holds it. The ID must
    // exist, because the pointer is used at once.
    auto live = [this] (const juce::String& id) { return processor.getParameterTree()->getRawParameterValue (id)->load(); };

    for (int r = 0; r < 5; ++r)
    {
        EXPECT_EQ (live (ParameterIds::rhythmOnOff (r)), 1.0f);
        EXPECT_EQ (live (ParameterIds::selectedNumberOfBeats (r)), 4.0f);
        // Rows default to neighbouring keys, from 36 for row 0 to 40 for row 4.
        EXPECT_EQ (live (ParameterIds::midiNoteNumber (r)), 36.0f + (float) r);
        EXPECT_FLOAT_EQ (live (ParameterIds::beatLength (r)), 0.4f);
        EXPECT_EQ (live (ParameterIds::midiChannel (r)), 1.0f);

        for (int b = 1; b <= 32; ++b)
        {
            EXPECT_EQ (live (ParameterIds::beatOnOff (r, b)), 1.0f);
            EXPECT_FLOAT_EQ (live (ParameterIds::velocity (r, b)), 0.75f);
            EXPECT_FLOAT_EQ (live (ParameterIds::userSetBeatLength (r, b)), 0.4f);
            EXPECT_EQ (live (ParameterIds::userSetSwing (r, b)), 0.0f);
            EXPECT_EQ (live (ParameterIds::probability (r, b)), 1.0f);
            EXPECT_EQ (live (ParameterIds::ratchet (r, b)), 1.0f);

            // Covers every bar of every beat, 5 * 32 * 32 = 5120 of them, so a single odd default
            // is found.
            for (int k = 1; k <= 32; ++k)
            {
                EXPECT_EQ (live (ParameterIds::barOnOff (r, b, k)), 1.0f);
                EXPECT_EQ (live (ParameterIds::barVelocity (r, b, k)), 1.0f);
            }
        }
    }

    EXPECT_EQ (live (ParameterIds::inputMode), 0.0f);
    EXPECT_EQ (live (ParameterIds::inputTranspose), 0.0f);
    EXPECT_EQ (live (ParameterIds::inputRootNote), 60.0f);
    EXPECT_EQ (live (ParameterIds::inputChannel), 0.0f);
    EXPECT_EQ (live (ParameterIds::inputLowNote), 0.0f);
    EXPECT_EQ (live (ParameterIds::inputHighNote), 127.0f);
}

TEST_F (ParameterLayoutTest, SnapsToSteps)
{
    auto* beats = byId ("selectedNumberOfBeats0");
    const auto& range = beats->getNormalisableRange();
    // Steps are counted from the range's start, 1, not from 0: (4.3 - 1) / 0.5 is 6.6, which
    // rounds to 7 steps, giving 1 + 3.5 = 4.5. A value already on a step stays put.
    EXPECT_FLOAT_EQ (range.snapToLegalValue (4.3f), 4.5f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (4.5f), 4.5f);

    // The setter takes a normalised value, here 3.3 / 31, about 0.106. What arrives in the live
    // value must be the snapped 4.5, not 4.3.
    beats->setValueNotifyingHost (range.convertTo0to1 (4.3f));
    EXPECT_FLOAT_EQ (processor.getParameterTree()->getRawParameterValue ("selectedNumberOfBeats0")->load(), 4.5f);

    const auto& setting = byId ("GlobalHumanisationfunctionSetting")->getNormalisableRange();
    // The first element names its type so that the bare braces after it can follow. The inputs lie
    // on both sides of the halfway points between the settings 0, 1 and 2.
    for (auto [in, out] : { std::pair { 0.4f, 0.0f }, { 0.6f, 1.0f }, { 1.4f, 1.0f }, { 1.7f, 2.0f }, { 2.0f, 2.0f } })
        EXPECT_FLOAT_EQ (setting.snapToLegalValue (in), out) << in;
}

TEST_F (ParameterLayoutTest, LookupsAreCaseSensitive)
{
    auto& tree = *processor.getParameterTree();
    // This spelling is the parameter's name, not its ID, so the lookup must miss; the next line
    // finds the ID with its capital B.
    EXPECT_EQ (tree.getRawParameterValue ("userSetbeatLengthR0B1"), nullptr);
    EXPECT_NE (tree.getRawParameterValue ("userSetBeatLengthR0B1"), nullptr);
    EXPECT_EQ (tree.getRawParameterValue ("rhythmOnOff0"), nullptr);
    // Numbers in IDs carry no leading zeros, so B01 is not B1.
    EXPECT_EQ (tree.getRawParameterValue ("barOnOffR0B01Bar1"), nullptr);
    // From here on the IDs are well formed but just out of range: rows end at 4, and beats run
    // from 1 to 32.
    EXPECT_EQ (tree.getRawParameterValue ("velocityR5B1"), nullptr);
    EXPECT_EQ (tree.getRawParameterValue ("probabilityR0B0"), nullptr);
    EXPECT_EQ (tree.getRawParameterValue ("ratchetR0B33"), nullptr);
}
