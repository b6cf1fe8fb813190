#include "ScopedTempFolder.h"
#include "engine/ParameterIds.h"
#include "render/PatternRenderer.h"
#include "plugin/state/PresetFile.h"

#include <gtest/gtest.h>

// A preset saved by the plug-in before the per-beat probability and ratchet parameters
// existed (all 11,079 parameters of the time, a pattern with off beats, swing, bar cycles and
// half beats), and the MIDI file that build's render tool made of it: 8 bars of 4/4 at 120 BPM,
// 48 kHz, 64-sample blocks.
namespace
{
    juce::File fixture (const char* name)
    {
        return juce::File (OSTINAL_SOURCE_DIR).getChildFile ("tests/state/fixtures").getChildFile (name);
    }
}

TEST (OlderState, LoadsTheNewParametersAtTheirDefaultsAndPlaysTheNotesItPlayedBefore)
{
    PatternRenderer renderer;
    auto& processor = renderer.getProcessor();
    auto& tree = *processor.getParameterTree();

    // Whatever the processor held before, the older preset brings the defaults.
    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        for (int b = 1; b <= ParameterIds::numBeats; ++b)
        {
            tree.getRawParameterValue (ParameterIds::probability (r, b))->store (0.25f);
            tree.getRawParameterValue (ParameterIds::ratchet (r, b))->store (5.0f);
        }
    }
    processor.setSeed (99);

    const auto xml = PresetFile::read (fixture ("before_probability.ostnl")).xml;
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 1 + ParameterIds::numOriginalParameters);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    ASSERT_TRUE (renderer.loadState (state).wasOk());

    for (int r = 0; r < ParameterIds::numRhythms; ++r)
    {
        for (int b = 1; b <= ParameterIds::numBeats; ++b)
        {
            ASSERT_EQ (tree.getRawParameterValue (ParameterIds::probability (r, b))->load(), 1.0f);
            ASSERT_EQ (tree.getRawParameterValue (ParameterIds::ratchet (r, b))->load(), 1.0f);
            ASSERT_EQ (tree.state.getChildWithProperty ("id", ParameterIds::ratchet (r, b))["value"].toString(), "1.0");
        }
    }
    EXPECT_EQ (processor.getSeed(), 0u);

    RenderSettings settings;
    settings.bars = 8;
    settings.blockSize = 64;
    ScopedTempFolder scratch;
    const auto rendered = scratch.get().getChildFile ("now.mid");
    ASSERT_TRUE (renderer.render (settings).writeTo (rendered).wasOk());

    EXPECT_TRUE (rendered.hasIdenticalContentTo (fixture ("before_probability_8_bars.mid")));
}
