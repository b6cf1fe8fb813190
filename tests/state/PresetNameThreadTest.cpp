#include "processor/PluginProcessor.h"
#include "state/StateTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Hosts ask for the program name on threads of their own while the message thread restores
// states: every name read is the name of a whole state, never a torn or foreign one.
TEST (PresetNameThreads, NamesReadDuringRestoresAreAlwaysWholeNames)
{
    OstinalAudioProcessor processor;

    auto stateNamed = [&] (const juce::String& name)
    {
        auto tree = processor.copyStateWithLiveValues();
        StateTree::setPresetName (tree, name);
        return tree.createXml();
    };
    const auto first = stateNamed ("first_groove");
    const auto second = stateNamed ("second_groove");

    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 }, wrong { 0 };

    std::thread host ([&]
    {
        while (! done.load())
        {
            const auto name = processor.getProgramName (0);

            if (name != "untitled" && name != "first_groove" && name != "second_groove")
                ++wrong;

            ++reads;
        }
    });

    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (processor.restoreState (i % 2 == 0 ? *first : *second));

    done = true;
    host.join();

    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (wrong.load(), 0);
    EXPECT_EQ (processor.getPresetName(), "second_groove");
}
