/*
 * Loads the factory patterns by name through the plug-in's file actions and checks that a load
 * replaces the earlier pattern and that an unknown name leaves it alone. What a load should give
 * is taken from the XML that FactoryPatterns::load returns: the parameters listed there hold its
 * values, the others their defaults. Each loaded pattern is then rendered and must give notes on
 * every track.
 */
#include "pattern/ParameterIds.h"
#include "processor/FactoryPatterns.h"
#include "app/OstinalPlugin.h"
#include "render/PatternRenderer.h"

#include <gtest/gtest.h>

namespace
{
    // As the file menu's "factory patterns" item does.
    void loadFactoryPattern (OstinalPlugin& plugin, const juce::String& name)
    {
        plugin.getEditing().getFileActions().loadFactoryPattern (name);
    }

    float live (OstinalAudioProcessor& p, const juce::String& id) { return p.getParameterTree()->getRawParameterValue (id)->load(); }
}

TEST (FactoryPatterns, TenPatternsInMenuOrderWithReadableNames)
{
    const auto names = FactoryPatterns::names();
    EXPECT_EQ (names.joinIntoString (","),
               "three_against_four,five_against_four,seven_against_eight,clave_over_half_beats,bar_cycle_builds_over_four_bars,"
               "long_cycles,euclidean_groove,ratcheted_fill,triplet_ratchets,probabilistic_hi_hat");
    EXPECT_EQ (FactoryPatterns::displayName ("three_against_four"), "three against four");
    EXPECT_EQ (FactoryPatterns::load ("no_such_pattern"), nullptr);
}

TEST (FactoryPatterns, EachLoadsOverTheDefaultsAndPlays)
{
    for (const auto& name : FactoryPatterns::names())
    {
        SCOPED_TRACE (name);
        OstinalPlugin processor;
        auto& tree = *processor.getParameterTree();

        // A changed pattern before the load: the factory pattern replaces all of it.
        tree.getRawParameterValue (ParameterIds::ratchet (4, 1))->store (7.0f);
        tree.getRawParameterValue (ParameterIds::velocity (0, 2))->store (0.1f);
        processor.setSeed (3);

        loadFactoryPattern (processor, name);
        // The preset takes the name with its underscores, not the display name.
        EXPECT_EQ (processor.getPresetName(), name);

        const auto xml = FactoryPatterns::load (name);
        ASSERT_NE (xml, nullptr);
        // Collects the IDs that the XML lists, so that the loop after this one can hold the
        // remaining parameters to their defaults.
        std::set<juce::String> mentioned;

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            // The ID must be known before live() looks it up, since live() dereferences the result
            // unchecked.
            ASSERT_NE (tree.getParameter (id), nullptr) << id;
            EXPECT_EQ (live (processor, id), (float) param->getDoubleAttribute ("value")) << id;
            mentioned.insert (id);
        }

        for (const auto& [p, liveValue] : processor.getInstanceParameters())
        {
            if (mentioned.count (p->paramID) == 0 && p->paramID != ParameterIds::loadSaveState)
            {
                // getDefaultValue() is on the 0 to 1 scale while the live value is in the
                // parameter's own range, so the default is converted before the two are compared.
                ASSERT_EQ (liveValue->load(), p->convertFrom0to1 (p->getDefaultValue())) << p->paramID;
            }
        }

        // An XML without a seed counts as seed 0, so the 3 set above must not survive the load.
        EXPECT_EQ (processor.getSeed(), (std::uint32_t) xml->getIntAttribute ("seed", 0));

        PatternRenderer renderer (processor.snapshotPattern());
        RenderSettings settings;
        settings.bars = 4;
        const auto pattern = renderer.render (settings);
        EXPECT_GE (pattern.getTracks().size(), 2u);
        for (const auto& track : pattern.getTracks())
            EXPECT_FALSE (track.notes.empty()) << track.name;
    }
}

TEST (FactoryPatterns, AnUnknownNameChangesNothing)
{
    OstinalPlugin processor;
    processor.getParameterTree()->getRawParameterValue (ParameterIds::velocity (0, 2))->store (0.1f);
    loadFactoryPattern (processor, "no_such_pattern");
    EXPECT_EQ (live (processor, ParameterIds::velocity (0, 2)), 0.1f);
    EXPECT_EQ (live (processor, ParameterIds::loadSaveState), 0.0f);
}
