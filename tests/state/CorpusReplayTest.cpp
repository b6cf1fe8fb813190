#include "plugin/PluginProcessor.h"
#include "plugin/PresetFile.h"

#include <gtest/gtest.h>

#include <cmath>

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

// The fuzzers' saved inputs, replayed in the normal build on every test run.
TEST (CorpusReplay, StateBlocks)
{
    const auto files = corpusOf ("state_block");
    ASSERT_FALSE (files.isEmpty());
    OstinalAudioProcessor p;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        p.setStateInformation (bytes.getData(), (int) bytes.getSize());
        expectLegalState (p);
    }
}

TEST (CorpusReplay, PresetFiles)
{
    const auto files = corpusOf ("preset_file");
    ASSERT_FALSE (files.isEmpty());
    OstinalAudioProcessor p;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        if (auto xml = PresetFile::read (file))
            p.restoreState (*xml);

        expectLegalState (p);
    }
}
