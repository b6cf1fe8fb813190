#include "ScopedTempFolder.h"
#include "pattern/ParameterIds.h"
#include "render/PatternRenderer.h"
#include "processor/PluginProcessor.h"
#include "state/PresetFile.h"

#include <gtest/gtest.h>

// Presets saved by the plug-in before parameters were appended to its layout, and the MIDI
// file that build's render tool made of each: 8 bars of 4/4 at 120 BPM, 48 kHz, 64-sample
// blocks. "before_probability" holds the 11,079 parameters of its time (off beats, swing,
// bar cycles and half beats); "before_live_input" the 11,399 before the rows' MIDI channels
// and the control keys' settings (a factory pattern with probabilities and its seed, two
// ratchets and swing, saved after loading that pattern, so in that pattern's child order);
// "before_length_and_conditions" the 11,411 before the rows' length switches, the beats'
// conditions and fill (every beat length of its first six beats set, a ratchet, a draw).
namespace
{
    juce::File fixture (const juce::String& name)
    {
        return juce::File (OSTINAL_SOURCE_DIR).getChildFile ("tests/state/fixtures").getChildFile (name);
    }

    struct OlderPreset
    {
        const char* name;
        int numParameters;   // the parameters of the layout it was saved with
        std::uint32_t seed;
    };

    const OlderPreset olderPresets[] = {
        { "before_probability", ParameterIds::numOriginalParameters, 0 },
        { "before_live_input", ParameterIds::numOriginalParameters + ParameterIds::numChanceParameters, 20261215 },
        { "before_length_and_conditions", ParameterIds::numBeforeConditions, 20261218 },
    };

    // A value of the parameter that is not its default.
    float otherThanDefault (const juce::RangedAudioParameter& parameter)
    {
        return parameter.convertFrom0to1 (parameter.getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    }
}

TEST (OlderState, LoadsTheNewParametersAtTheirDefaultsAndPlaysTheNotesItPlayedBefore)
{
    for (const auto& older : olderPresets)
    {
        SCOPED_TRACE (older.name);
        OstinalAudioProcessor processor;
        auto& tree = *processor.getParameterTree();
        const auto& parameters = processor.getInstanceParameters();
        std::vector<juce::String> newer;
        for (auto p = std::next (parameters.begin(), older.numParameters); p != parameters.end(); ++p)
            newer.push_back (p->id());

        // Whatever the processor held before, the older preset brings the defaults.
        for (const auto& id : newer)
            tree.getRawParameterValue (id)->store (otherThanDefault (*tree.getParameter (id)));
        processor.setSeed (99);

        const auto xml = PresetFile::read (fixture (older.name + juce::String (".ostnl"))).xml;
        ASSERT_NE (xml, nullptr);
        ASSERT_EQ (xml->getNumChildElements(), 1 + older.numParameters);
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
        tree.getRawParameterValue (ParameterIds::loadSaveState)->store (0.0f);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_EQ (tree.getRawParameterValue (ParameterIds::loadSaveState)->load(), 1.0f);   // taken

        for (const auto& id : newer)
        {
            const auto* parameter = tree.getParameter (id);
            const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
            ASSERT_EQ (tree.getRawParameterValue (id)->load(), defaultValue) << id;
            ASSERT_EQ ((float) tree.state.getChildWithProperty ("id", id)["value"], defaultValue) << id;
        }
        EXPECT_EQ (tree.state.getChildWithProperty ("id", ParameterIds::ratchet (4, 32))["value"].toString(), "1.0");
        EXPECT_EQ (processor.getSeed(), older.seed);

        RenderSettings settings;
        settings.bars = 8;
        settings.blockSize = 64;
        ScopedTempFolder scratch;
        const auto rendered = scratch.get().getChildFile ("now.mid");
        ASSERT_TRUE (PatternRenderer (processor.snapshotPattern()).render (settings).writeTo (rendered).wasOk());

        EXPECT_TRUE (rendered.hasIdenticalContentTo (fixture (older.name + juce::String ("_8_bars.mid"))));
    }
}
