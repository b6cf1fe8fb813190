/*
 * Checks ParameterTable and the reading of stored XML against a live processor. The first test
 * walks the table and the processor's parameters side by side. The second reads each XML text
 * twice, once with StateTree::patternOf and once through the processor's restoreState and
 * snapshotPattern, and holds both results to the same expected value and seed.
 */
#include "pattern/PatternSeed.h"
#include "pattern/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "pattern/ParameterTable.h"
#include "pattern/PatternValues.h"
#include "state/StateTree.h"

#include <gtest/gtest.h>

// The shared table holds the plug-in's parameters: the same IDs in host order, and the
// defaults a new instance holds.
TEST (ParameterTable, HoldsThePlugInsParametersInHostOrderWithTheirDefaults)
{
    OstinalAudioProcessor processor;
    const auto& table = ParameterTable::get();
    // The sizes must agree first, because the loop runs over the processor's parameters and uses
    // its counter as a position in the table.
    ASSERT_EQ (table.size(), processor.getParameters().size());

    int position = 0;

    for (const auto& parameter : processor.getInstanceParameters())
    {
        const auto& id = parameter.id();
        ASSERT_EQ (table.idAt (position), id);
        ASSERT_EQ (table.positionOf (id), position);
        // Nothing has been set on this instance, so its live values are the defaults.
        ASSERT_EQ (table.defaultValue (position), processor.getParameterTree()->getRawParameterValue (id)->load()) << id;
        ASSERT_EQ (PatternValues().getAt (position), table.defaultValue (position)) << id;
        ++position;
    }

    EXPECT_EQ (table.positionOf ("beatonoff0B1"), -1);   // IDs are case-sensitive
    EXPECT_EQ (table.positionOf (""), -1);
}

// A stored state read for a render holds what the plug-in's restore makes of it, value by value.
TEST (ParameterTable, StoredValuesReadForARenderAreThePlugInsRestoredValues)
{
    struct Case
    {
        const char* what;
        const char* xml;
        const char* id;
        float expected;
        std::uint32_t seed;
    };

    const auto defaultSeed = PatternSeed::defaultSeed;
    // 6.3 lies between the half beats 6.0 and 6.5 and snaps to the nearer, 6.5. Values beyond the
    // range end at its limits, so 1e30 gives 8 and -inf gives -1, while "loud" and nan have no
    // nearest limit and give the default. The seed "7x" is not read as 7 but gives the default
    // seed.
    const Case cases[] = {
        { "a plain value", R"(<state><PARAM id="velocityR0B2" value="0.25"/></state>)", "velocityR0B2", 0.25f, defaultSeed },
        { "snapped to a half beat", R"(<state><PARAM id="selectedNumberOfBeats1" value="6.3"/></state>)", "selectedNumberOfBeats1", 6.5f, defaultSeed },
        { "clamped", R"(<state><PARAM id="ratchetR2B3" value="1e30"/></state>)", "ratchetR2B3", 8.0f, defaultSeed },
        { "infinity clamped", R"(<state><PARAM id="userSetSwingR0B1" value="-inf"/></state>)", "userSetSwingR0B1", -1.0f, defaultSeed },
        { "not a number: the default", R"(<state><PARAM id="velocityR0B2" value="loud"/></state>)", "velocityR0B2", 0.75f, defaultSeed },
        { "NaN: the default", R"(<state><PARAM id="beatLength3" value="nan"/></state>)", "beatLength3", 0.4f, defaultSeed },
        { "no value: the default", R"(<state><PARAM id="midiNoteNumber2"/></state>)", "midiNoteNumber2", 38.0f, defaultSeed },
        { "the later of two children", R"(<state><PARAM id="beatOnOff0B1" value="0"/><PARAM id="beatOnOff0B1" value="1"/></state>)", "beatOnOff0B1", 1.0f, defaultSeed },
        { "a child of another type", R"(<state><other id="probabilityR4B32" value="0.5"/></state>)", "probabilityR4B32", 0.5f, defaultSeed },
        { "an ID in other letters", R"(<state><PARAM id="VELOCITYR0B2" value="0.1"/></state>)", "velocityR0B2", 0.75f, defaultSeed },
        { "root in capitals, seed", R"(<STATE seed="77"><PARAM id="midiChannelR1" value="10"/></STATE>)", "midiChannelR1", 10.0f, 77 },
        { "a seed that is no number", R"(<state seed="7x"><PARAM id="inputRootNote" value="48"/></state>)", "inputRootNote", 48.0f, defaultSeed },
    };

    OstinalAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);

        const auto pattern = StateTree::patternOf (*xml);
        ASSERT_TRUE (pattern.has_value());
        EXPECT_EQ (pattern->get (c.id), c.expected);
        EXPECT_EQ (pattern->getSeed(), c.seed);

        // One processor serves all the cases, so it goes back to its defaults first. Otherwise a
        // value or seed left by an earlier case could pass for one that this text should have
        // given.
        ASSERT_TRUE (processor.restoreDefaultState());
        ASSERT_TRUE (processor.restoreState (*xml));
        const auto played = processor.snapshotPattern();
        EXPECT_EQ (played.get (c.id), c.expected);
        EXPECT_EQ (played.getSeed(), c.seed);
    }
}
