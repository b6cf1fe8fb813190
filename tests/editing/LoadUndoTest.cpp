#include "state/ScopedTempFolder.h"
#include "state/ScriptedFileDialog.h"
#include "pattern/ParameterIds.h"
#include "processor/FactoryPatterns.h"
#include "app/OstinalPlugin.h"
#include "state/PresetFile.h"
#include "state/StateTree.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ParameterIds;

namespace
{
    // Everything a pattern is: every live value but the reload signal, the name and the seed.
    struct Pattern
    {
        std::vector<float> values;
        juce::String name;
        std::uint32_t seed;

        bool operator== (const Pattern& other) const { return values == other.values && name == other.name && seed == other.seed; }
    };

    Pattern patternOf (OstinalAudioProcessor& p)
    {
        Pattern pattern { {}, p.getPresetName(), p.getSeed() };
        for (const auto& parameter : p.getInstanceParameters())
            pattern.values.push_back (parameter.id() == loadSaveState ? 0.0f : parameter.liveValue->load());
        return pattern;
    }

    struct LoadUndo : ::testing::Test
    {
        LoadUndo()
        {
            processor.getEditing().getFileActions().setPresetFolder (PresetFolder (presets.get()));
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            processor.getEditing().getFileActions().setFileDialog (std::move (scripted));
        }

        // A preset file unlike the default pattern, under its own name and seed.
        juce::File writePreset()
        {
            OstinalPlugin other;
            other.getEditing().getHistory().apply ("set up", { { velocity (3, 7), 0.125f }, { selectedNumberOfBeats (4), 9.5f } });
            auto state = other.copyStateWithLiveValues();
            StateTree::setPresetName (state, "saved_groove");
            StateTree::setSeed (state, 99);
            const auto file = presets.get().getChildFile ("saved_groove.ostnl");
            PresetFile::write (*state.createXml(), file);
            return file;
        }

        ScopedTempFolder presets;
        OstinalPlugin processor;
        ScriptedFileDialog* dialog = nullptr;
    };
}

// "new beat", "load beat", a factory pattern and "new seed" are one step each: undo brings the pattern
// before back exactly (every value, the preset name and the seed), redo the loaded one, and
// the steps before the load stay in the history.
TEST_F (LoadUndo, UndoingALoadGivesBackThePreviousPatternExactly)
{
    const struct
    {
        const char* name;
        std::function<void (LoadUndo&)> load;
    } loads[] = {
        { "new beat", [] (LoadUndo& t) { t.processor.getEditing().getFileActions().newPattern(); } },
        { "load beat", [] (LoadUndo& t) { t.dialog->answer = t.writePreset(); t.processor.getEditing().getFileActions().load(); } },
        { "factory pattern", [] (LoadUndo& t) { t.processor.getEditing().getFileActions().loadFactoryPattern (FactoryPatterns::names()[6]); } },
        { "new seed", [] (LoadUndo& t) { t.processor.getEditing().getFileActions().newSeed(); } },
    };

    for (const auto& load : loads)
    {
        SCOPED_TRACE (load.name);
        auto& history = processor.getEditing().getHistory();
        history.apply ("velocity", { { velocity (0, 1), 0.3f } });
        history.apply ("beats", { { selectedNumberOfBeats (2), 7.5f }, { userSetSwing (1, 3), -0.37f } });
        processor.setPresetNameAndSeed ("my_groove", 4242);
        const auto before = patternOf (processor);

        load.load (*this);
        const auto after = patternOf (processor);
        ASSERT_FALSE (after == before);
        EXPECT_EQ (history.getNumUndoSteps(), 3u);
        EXPECT_EQ (history.getUndoName(), load.name);

        ASSERT_TRUE (history.undo());
        EXPECT_TRUE (patternOf (processor) == before);
        EXPECT_EQ (processor.getPresetName(), "my_groove");
        EXPECT_EQ (processor.getSeed(), 4242u);

        ASSERT_TRUE (history.redo());
        EXPECT_TRUE (patternOf (processor) == after);

        // The edits before the load are still there, and undo back to the new pattern.
        history.undo();
        EXPECT_TRUE (history.undo());
        EXPECT_TRUE (history.undo());
        EXPECT_FALSE (history.canUndo());
        for (const auto& id : { velocity (0, 1), selectedNumberOfBeats (2), userSetSwing (1, 3) })
        {
            const auto& parameter = *processor.getParameterTree()->getParameter (id);
            EXPECT_EQ (processor.getParameterTree()->getRawParameterValue (id)->load(), parameter.convertFrom0to1 (parameter.getDefaultValue())) << id;
        }

        processor.getEditing().getFileActions().newPattern();
        processor.setPresetNameAndSeed (StateTree::untitled, 0);
        history.clear();
    }
}

TEST_F (LoadUndo, ALoadThatChangesNothingIsNoStep)
{
    processor.getEditing().getFileActions().newPattern();
    EXPECT_FALSE (processor.getEditing().getHistory().canUndo());

    dialog->answer = juce::File();   // cancelled
    processor.getEditing().getFileActions().load();
    EXPECT_FALSE (processor.getEditing().getHistory().canUndo());
}

// A seed rolled after a load is a step of its own: undo gives back the loaded preset's seed,
// undo again the pattern before the load, and redo brings both back in turn.
TEST_F (LoadUndo, ANewSeedAfterALoadUndoesStepByStep)
{
    auto& history = processor.getEditing().getHistory();
    processor.setPresetNameAndSeed ("my_groove", 4242);
    const auto beforeLoad = patternOf (processor);

    dialog->answer = writePreset();
    processor.getEditing().getFileActions().load();
    const auto loaded = patternOf (processor);
    ASSERT_EQ (loaded.seed, 99u);

    processor.getEditing().getFileActions().newSeed();
    const auto rolled = patternOf (processor);
    ASSERT_NE (rolled.seed, 99u);
    EXPECT_EQ (history.getNumUndoSteps(), 2u);

    ASSERT_TRUE (history.undo());
    EXPECT_TRUE (patternOf (processor) == loaded);
    ASSERT_TRUE (history.undo());
    EXPECT_TRUE (patternOf (processor) == beforeLoad);
    EXPECT_FALSE (history.canUndo());

    ASSERT_TRUE (history.redo());
    EXPECT_TRUE (patternOf (processor) == loaded);
    ASSERT_TRUE (history.redo());
    EXPECT_TRUE (patternOf (processor) == rolled);
}
