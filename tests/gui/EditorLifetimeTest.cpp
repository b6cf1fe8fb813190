#include "EditorTestSupport.h"
#include "gui/menus/displayBar.h"
#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

#include <thread>

using namespace EditorTestSupport;

namespace
{
    // What a host does from its own threads: restore the saved state, then automate the
    // repeat-over counts of every row and of its first and last beat, which the rows follow.
    void restoreAndAutomateFromAnotherThread (OstinalAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        juce::Array<juce::RangedAudioParameter*> automated;
        for (int r = 0; r < PatternSize::numRows; ++r)
            for (const auto& id : { ParameterIds::rowBarsToRepeatOver (r),
                                    ParameterIds::beatBarsToRepeatOver (r, 1),
                                    ParameterIds::beatBarsToRepeatOver (r, PatternSize::numBeats) })
                automated.add (processor.getParameterTree()->getParameter (id));

        std::thread host ([&]
        {
            restore (processor, block);
            for (auto* parameter : automated)
                parameter->setValueNotifyingHost (0.5f);
        });
        host.join();
    }
}

// Run under AddressSanitizer: a listener left behind by a closed editor would be called on
// freed memory here.
TEST (EditorLifetime, ClosedEditorsReceiveNoParameterCallbacks)
{
    OstinalPlugin processor;
    const auto block = stateBlockNamed ("groove");

    for (int i = 0; i < 4; ++i)
    {
        auto editor = openEditor (processor);
        render (*editor);
    }

    restoreAndAutomateFromAnotherThread (processor, block);
    pumpPendingMessages();

    EXPECT_EQ (processor.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState)->load(), 1.0f);
}

TEST (EditorLifetime, AClosedEditorLeavesARestoreFromAnotherThreadToTheNextOne)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);

    restoreAndAutomateFromAnotherThread (processor, stateBlockNamed ("groove"));
    editor.reset();
    pumpPendingMessages();

    // No editor delivered it: the signal waits for the next editor.
    EXPECT_EQ (processor.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState)->load(), 1.0f);
}

// Needs a display: a real window repaints only through its peer. The window check script
// runs it under Xvfb.
TEST (EditorLifetime, RestoreFromAnotherThreadRepaintsTheOpenWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    OstinalPlugin processor;
    auto editor = openEditor (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // Wait for the editor's timer, raised here so that it shows, and let the window's own
    // expose events pass.
    auto& signal = *processor.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState);
    signal.store (1.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return signal.load() == 0.0f; }, std::chrono::seconds (5)));
    pumpMessagesUntil ([] { return false; }, std::chrono::milliseconds (500));

    restoreAndAutomateFromAnotherThread (processor, stateBlockNamed ("groove"));
    EXPECT_EQ (signal.load(), 1.0f);

    // Only the editor's timer on the message thread clears the signal and shows the name.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return signal.load() == 0.0f; }, std::chrono::seconds (5)));
    EXPECT_EQ (findOne<juce::Label> (findOne<displayBar> (*editor)).getText(), "groove");
}
