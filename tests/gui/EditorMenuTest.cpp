#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    // A processor that records the component ID each file-button click carries when it
    // reaches buttonClicked, the way the real file actions read it.
    struct RecordingProcessor : OstinalAudioProcessor
    {
        void buttonClicked (juce::Button* button) override { actions.add (button->getComponentID()); }
        juce::StringArray actions;
    };

    class EditorMenu : public ::testing::Test
    {
    protected:
        RecordingProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor = openEditor (processor);
        menuButton& fileButton = findOne<menuButton> (*editor);
        saveAsButton& saveButton = findOne<saveAsButton> (*editor);
    };
}

TEST_F (EditorMenu, EachChosenItemReachesTheProcessorAsItsActionWord)
{
    const std::pair<int, const char*> table[] = {
        { menuButton::newItem, "new" },
        { menuButton::loadItem, "load" },
        { menuButton::exportItem, "export" },
        { menuButton::newSeedItem, "newseed" },
        { menuButton::firstFactoryItem, "factory:three_against_four" },
        { menuButton::firstFactoryItem + 9, "factory:probabilistic_hi_hat" },
    };

    for (const auto& [item, action] : table)
    {
        processor.actions.clear();
        fileButton.menuItemChosen (item);
        EXPECT_EQ (processor.actions, juce::StringArray (action));
        EXPECT_EQ (fileButton.getComponentID(), action);
    }
}

TEST_F (EditorMenu, DismissingThePopupStartsNothingWhateverWasChosenBefore)
{
    fileButton.menuItemChosen (menuButton::loadItem);
    processor.actions.clear();

    fileButton.menuItemChosen (0);
    fileButton.menuItemChosen (menuButton::firstFactoryItem + 10);   // past the last pattern

    EXPECT_TRUE (processor.actions.isEmpty());
    EXPECT_EQ (fileButton.getComponentID(), "");
}

TEST_F (EditorMenu, SaveAsClickReachesTheProcessorAsSave)
{
    saveButton.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! processor.actions.isEmpty(); }, std::chrono::seconds (2)));
    EXPECT_EQ (processor.actions, juce::StringArray ("save"));
}

// Shows the real pop-up, so it needs a display (the window check script runs it under Xvfb).
TEST_F (EditorMenu, ClickOpensThePopupInMenuColoursAndCarriesNoActionItself)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    // The user's click reaches the listeners before the pop-up has a result: the ID it
    // carries must not repeat an earlier choice.
    fileButton.menuItemChosen (menuButton::newItem);
    processor.actions.clear();

    fileButton.triggerClick();
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() > 0; }, std::chrono::seconds (5)));
    EXPECT_EQ (processor.actions, juce::StringArray (""));

    // The editor is not on the desktop here, so the only window is the pop-up.
    ASSERT_EQ (desktop.getNumComponents(), 1);
    auto* popup = desktop.getComponent (0);

    const std::pair<int, juce::uint32> colours[] = {
        { juce::PopupMenu::backgroundColourId, 0xff5c3959 },
        { juce::PopupMenu::headerTextColourId, 0xfff76684 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff5c3959 },
        { juce::PopupMenu::highlightedTextColourId, 0xffb0485e },
        { juce::PopupMenu::textColourId, 0xfff76684 },
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (popup->getLookAndFeel().findColour (id), juce::Colour (argb)) << "colour id " << id;

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() == 0; }, std::chrono::seconds (5)));
    pumpPendingMessages();

    EXPECT_EQ (processor.actions, juce::StringArray (""));
    EXPECT_EQ (fileButton.getComponentID(), "");
}

TEST_F (EditorMenu, ClosingTheEditorWithThePopupOpenTakesThePopupAlong)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    auto& desktop = juce::Desktop::getInstance();
    fileButton.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() > 0; }, std::chrono::seconds (5)));

    editor.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() == 0; }, std::chrono::seconds (5)));
    EXPECT_EQ (processor.actions, juce::StringArray (""));
}
