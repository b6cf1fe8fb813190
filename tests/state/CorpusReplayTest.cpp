/*
 * Feeds saved fuzzing inputs, both state blocks and preset files, to the plug-in and to the render
 * tool. The first test restores each input into one processor and checks that its parameters stay
 * in range. The second gives each input to the plug-in and to the tool, each starting from a new
 * pattern, and requires the same decision and, for an accepted input, the same values and seed.
 */
#include "processor/PluginProcessor.h"
#include "state/PresetFile.h"
#include "pattern/ParameterIds.h"
#include "pattern/ParameterTable.h"
#include "tools/render/RenderCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    // Searches the target's own folder and not its subfolders.
    juce::Array<juce::File> corpusOf (const char* target)
    {
        return juce::File (OSTINAL_SOURCE_DIR).getChildFile ("tests/fuzz/corpus").getChildFile (target)
                   .findChildFiles (juce::File::findFiles, false);
    }

    // A failed ASSERT leaves only this function, so the calling loop still goes on to the next
    // file.
    void expectLegalState (OstinalAudioProcessor& p)
    {
        auto& tree = *p.getParameterTree();

        for (const auto& [parameter, liveValue] : p.getInstanceParameters())
        {
            const auto value = liveValue->load();
            const auto& range = parameter->getNormalisableRange();
            ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << parameter->paramID << " = " << value;
        }

        // The names have to be the first child of the state after a restore, whatever the input
        // held.
        EXPECT_TRUE (tree.state.getChild (0).hasType ("nameTree"));
    }
}

// The fuzzers' saved inputs, replayed in the normal build on every test run through the same
// entry each fuzz target uses.
TEST (CorpusReplay, StateBlocksAndPresetFiles)
{
    using Restore = std::function<void (OstinalAudioProcessor&, const juce::File&)>;

    const std::pair<const char*, Restore> targets[] = {
        { "state_block", [] (OstinalAudioProcessor& p, const juce::File& file)
          {
              juce::MemoryBlock bytes;
              ASSERT_TRUE (file.loadFileAsData (bytes));
              p.setStateInformation (bytes.getData(), (int) bytes.getSize());
          } },
        { "preset_file", [] (OstinalAudioProcessor& p, const juce::File& file)
          {
              // A file that yields no XML leaves the processor as it was, and the state is still
              // checked afterwards.
              if (const auto reading = PresetFile::read (file); reading.xml != nullptr)
                  p.restoreState (*reading.xml);
          } },
    };

    for (const auto& [folder, restore] : targets)
    {
        const auto files = corpusOf (folder);
        // A wrong or empty folder would otherwise let the loop pass without replaying anything.
        ASSERT_FALSE (files.isEmpty()) << folder;
        // One processor takes the files in turn, so each restore acts on what the previous input
        // left behind.
        OstinalAudioProcessor p;

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.getFileName());
            restore (p, file);
            expectLegalState (p);
        }
    }
}

// The render tool reads presets and state blocks through the plug-in's own readers and rules:
// for every saved input it takes exactly what the plug-in takes, and the values and seed the
// plug-in plays.
TEST (CorpusReplay, RenderToolTakesWhatThePlugInTakes)
{
    using Load = std::function<juce::Result (const juce::File&, PatternValues&)>;
    using Restore = std::function<void (OstinalAudioProcessor&, const juce::File&)>;

    struct Target
    {
        const char* folder;
        Restore restore;
        Load load;
    };

    const Target targets[] = {
        { "state_block",
          [] (OstinalAudioProcessor& p, const juce::File& file)
          {
              juce::MemoryBlock bytes;
              file.loadFileAsData (bytes);
              p.setStateInformation (bytes.getData(), (int) bytes.getSize());
          },
          &RenderCommand::loadStateFile },
        { "preset_file",
          [] (OstinalAudioProcessor& p, const juce::File& file)
          {
              if (const auto reading = PresetFile::read (file); reading.xml != nullptr)
                  p.restoreState (*reading.xml);
          },
          &RenderCommand::loadPreset },
    };

    OstinalAudioProcessor plugIn;
    // This parameter becomes nonzero when the plug-in takes a state, which is how the test learns
    // its decision.
    auto* signal = plugIn.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState);
    const auto signalPosition = ParameterTable::get().positionOf (ParameterIds::loadSaveState);

    for (const auto& [folder, restore, load] : targets)
    {
        auto taken = 0;

        for (const auto& file : corpusOf (folder))
        {
            SCOPED_TRACE (juce::String (folder) + "/" + file.getFileName());

            // Both start from a new pattern.
            ASSERT_TRUE (plugIn.restoreDefaultState());
            // Cleared after the default state is restored, so that a nonzero value can come only
            // from the input below.
            signal->store (0.0f);
            restore (plugIn, file);
            const auto plugInTook = signal->load() != 0.0f;

            PatternValues pattern;
            // The tool has to refuse what the plug-in refuses as well as accept what it accepts.
            EXPECT_EQ (load (file, pattern).wasOk(), plugInTook);
            taken += plugInTook ? 1 : 0;

            if (! plugInTook)
                continue;

            // The render plays exactly the values and the seed the plug-in took.
            const auto played = plugIn.snapshotPattern();
            EXPECT_EQ (pattern.getSeed(), played.getSeed());

            for (int i = 0; i < ParameterTable::get().size(); ++i)
            {
                // The signal is skipped because the plug-in raises it itself on taking a state.
                // The other values are compared exactly, without a tolerance.
                if (i != signalPosition)
                    ASSERT_EQ (pattern.getAt (i), played.getAt (i)) << ParameterTable::get().idAt (i);
            }
        }

        // If both sides refused every input they would agree without one value being compared, so
        // at least one has to be taken.
        EXPECT_GT (taken, 0) << folder;
    }
}
