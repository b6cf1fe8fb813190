/*
 * Drives the dialog's real alert windows by finding them on the desktop and clicking their
 * buttons. Callbacks append to vectors, so a missing answer and a repeated one both show. Windows
 * open and close through the message loop, so each step pumps messages before it looks.
 */
#include "EditorTestSupport.h"
#include "editing/NativeFileDialog.h"

#include <gtest/gtest.h>

#include <optional>

using namespace EditorTestSupport;

namespace
{
    // Gives the first button with exactly this text, or nullptr, which the test also uses to prove
    // that a question is gone.
    juce::TextButton* buttonOf (juce::Component& window, const juce::String& text)
    {
        for (auto* button : findAll<juce::TextButton> (window))
            if (button->getButtonText() == text)
                return button;
        return nullptr;
    }

    // Null unless exactly one window is open, so waiting for it also waits until a replaced window
    // has left.
    juce::Component* shownWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        return desktop.getNumComponents() == 1 ? desktop.getComponent (0) : nullptr;
    }
}

// The question the save asks before replacing a file, in the framework's alert window: its
// buttons answer; a window replaced by a newer request, or closed with the dialog, answers
// nothing. Shows real windows, so it needs a display (the display test script runs it).
TEST (NativeFileDialog, AQuestionIsAnsweredByItsButtonsAndNeverAfterItWasClosed)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    const FileDialog::Question question { "save to file", "/tmp/groove.ostnl already exists. Replace it?", "replace" };
    const std::pair<const char*, std::optional<bool>> buttons[] = { { "replace", true }, { "cancel", false } };

    for (const auto& [text, expected] : buttons)
    {
        SCOPED_TRACE (text);
        NativeFileDialog dialog;
        std::vector<bool> answers;
        dialog.ask (question, [&] (bool yes) { answers.push_back (yes); });

        ASSERT_TRUE (pumpMessagesUntil ([] { return shownWindow() != nullptr; }, std::chrono::seconds (5)));
        auto* button = buttonOf (*shownWindow(), text);
        ASSERT_NE (button, nullptr);
        button->triggerClick();

        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! answers.empty(); }, std::chrono::seconds (5)));
        EXPECT_EQ (answers, std::vector<bool> { *expected });
        // The window must be gone before the next round, or shownWindow() could find the old one.
        EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Desktop::getInstance().getNumComponents() == 0; }, std::chrono::seconds (5)));
    }

    // Lives outside the block because the callbacks refer to it and it is read after the dialog is
    // destroyed.
    std::vector<juce::String> answered;
    {
        NativeFileDialog dialog;
        dialog.ask (question, [&] (bool) { answered.push_back ("first"); });
        dialog.tell ("save to file", "replaced the question");
        ASSERT_TRUE (pumpMessagesUntil ([] { return shownWindow() != nullptr; }, std::chrono::seconds (5)));
        EXPECT_EQ (buttonOf (*shownWindow(), "replace"), nullptr);

        // The block ends with this question unanswered, so the dialog's destructor has to close
        // it.
        dialog.ask (question, [&] (bool) { answered.push_back ("second"); });
    }

    // Lets any late answer arrive before the check that there was none.
    pumpPendingMessages();
    EXPECT_TRUE (answered.empty());
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}
