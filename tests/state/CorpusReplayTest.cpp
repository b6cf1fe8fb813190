#include "plugin/PluginProcessor.h"
#include "plugin/PresetFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    juce::Array<juce::File> corpusOf (const char* target)
    {
        return juce::File (OSTINAL_SOURCE_DIR).getChildFile ("tests/fuzz/corpus").getChildFile (target)
                   .findChildFiles (juce::File::findFiles, false);
    }

    void expectLegalState (OstinalAudioProcessor& p)
    {
        auto& tree = *p.getParameterTree();

        for (const auto& id : p.getParameterIdList())
        {
            const auto value = tree.getRawParameterValue (id)->load();
            const auto& range = tree.getParameterRange (id);
            ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << id << " = " << value;
        }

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
              if (auto xml = PresetFile::read (file))
                  p.restoreState (*xml);
          } },
    };

    for (const auto& [folder, restore] : targets)
    {
        const auto files = corpusOf (folder);
        ASSERT_FALSE (files.isEmpty()) << folder;
        OstinalAudioProcessor p;

        for (const auto& file : files)
        {
            SCOPED_TRACE (file.getFileName());
            restore (p, file);
            expectLegalState (p);
        }
    }
}
