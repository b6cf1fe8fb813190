#include "EditorTestSupport.h"
#include "pattern/ParameterIds.h"
#include "state/ScopedTempFolder.h"
#include "state/ScriptedFileDialog.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    // An editor on a processor whose file dialog records what each action asked for (and is
    // cancelled), with the preset folder in a temporary folder.
    class EditorMenu : public ::testing::Test
    {
    protected:
        EditorMenu()
        {
            processor.getEditing().getFileActions().setPresetFolder (PresetFolder (scratch.get()));
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            processor.getEditing().getFileActions().setFileDialog (std::move (scripted));
        }

        float live (const juce::String& id) { return processor.getParameterTree()->getRawParameterValue (id)->load(); }

        // What the last action did that can be seen from outside: the dialogs it opened, the
        // preset name, the seed and one edited value.
        juce::String outcome()
        {
            juce::StringArray titles;
            for (const auto& request : dialog->requests)
                titles.add (request.title);

            return titles.joinIntoString ("+") + "|" + processor.getPresetName()
                 + "|" + (processor.getSeed() != seedBefore ? "new seed" : "same seed")
                 + "|" + juce::String (live (ParameterIds::beatOnOff (0, 2)));
        }

        void editOneBeat()
        {
            processor.getParameterTree()->getRawParameterValue (ParameterIds::beatOnOff (0, 2))->store (0.0f);
            dialog->requests.clear();
            seedBefore = processor.getSeed();
        }

        ScopedTempFolder scratch;
        OstinalPlugin processor;
        ScriptedFileDialog* dialog = nullptr;
        std::uint32_t seedBefore = 0;
        std::unique_ptr<juce::AudioProcessorEditor> editor = openEditor (processor);
        menuButton& fileButton = findOne<menuButton> (*editor);
        saveAsButton& saveButton = findOne<saveAsButton> (*editor);
    };
}

TEST_F (EditorMenu, EachChosenItemRunsItsFileAction)
{
    const std::pair<int, const char*> table[] = {
        { menuButton::newItem, "|untitled|same seed|1" },
        { menuButton::loadItem, "load from file|untitled|same seed|0" },
        { menuButton::exportItem, "export midi|untitled|same seed|0" },
        { menuButton::newSeedItem, "|untitled|new seed|0" },
        { menuButton::firstFactoryItem, "|three_against_four|same seed|1" },
        { menuButton::firstFactoryItem + 9, "|probabilistic_hi_hat|new seed|1" },
    };

    for (const auto& [item, expected] : table)
    {
        ASSERT_TRUE (processor.restoreDefaultState());
        editOneBeat();
        fileButton.menuItemChosen (item);
        EXPECT_EQ (outcome(), expected) << "item " << item;
    }
}

TEST_F (EditorMenu, DismissingThePopupStartsNothing)
{
    editOneBeat();
    fileButton.menuItemChosen (0);
    fileButton.menuItemChosen (menuButton::firstFactoryItem + 10);   // past the last pattern

    EXPECT_EQ (outcome(), "|untitled|same seed|0");
}

TEST_F (EditorMenu, SaveAsClickAsksWhereToSave)
{
    editOneBeat();
    saveButton.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! dialog->requests.empty(); }, std::chrono::seconds (2)));
    EXPECT_EQ (outcome(), "save to file|untitled|same seed|0");
}

// Shows the real pop-up, so it needs a display (the window check script runs it under Xvfb).
TEST_F (EditorMenu, ClickOpensThePopupInMenuColoursAndCarriesNoActionItself)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    // The user's click itself runs no action: only a chosen item does.
    editOneBeat();
    fileButton.triggerClick();
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() > 0; }, std::chrono::seconds (5)));
    EXPECT_EQ (outcome(), "|untitled|same seed|0");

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

    EXPECT_EQ (outcome(), "|untitled|same seed|0");
}

TEST_F (EditorMenu, ClosingTheEditorWithThePopupOpenTakesThePopupAlong)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    editOneBeat();
    auto& desktop = juce::Desktop::getInstance();
    fileButton.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() > 0; }, std::chrono::seconds (5)));

    editor.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return desktop.getNumComponents() == 0; }, std::chrono::seconds (5)));
    EXPECT_EQ (outcome(), "|untitled|same seed|0");
}

// "undo" and "redo" head the menu, greyed out while there is nothing to undo or redo; chosen,
// they undo and redo the last edit.
TEST_F (EditorMenu, UndoAndRedoItemsFollowTheHistory)
{
    const auto enabled = [this] (int itemId)
    {
        const auto menu = fileButton.makeMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == itemId)
                return juce::String (it.getItem().text) + (it.getItem().isEnabled ? " on" : " off");
        return juce::String ("missing");
    };

    EXPECT_EQ (enabled (menuButton::undoItem), "undo off");
    EXPECT_EQ (enabled (menuButton::redoItem), "redo off");

    processor.getEditing().getHistory().apply ("beat on/off", { { ParameterIds::beatOnOff (0, 2), 0.0f } });
    EXPECT_EQ (enabled (menuButton::undoItem), "undo on");
    EXPECT_EQ (enabled (menuButton::redoItem), "redo off");

    fileButton.menuItemChosen (menuButton::undoItem);
    EXPECT_EQ (live (ParameterIds::beatOnOff (0, 2)), 1.0f);
    EXPECT_EQ (enabled (menuButton::undoItem), "undo off");
    EXPECT_EQ (enabled (menuButton::redoItem), "redo on");

    fileButton.menuItemChosen (menuButton::redoItem);
    EXPECT_EQ (live (ParameterIds::beatOnOff (0, 2)), 0.0f);
}

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; other keys are left to the host.
TEST_F (EditorMenu, UndoAndRedoKeys)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    auto& history = processor.getEditing().getHistory();
    history.apply ("first", { { ParameterIds::velocity (0, 1), 0.25f } });
    history.apply ("second", { { ParameterIds::velocity (0, 1), 0.5f } });

    EXPECT_TRUE (editor->getWantsKeyboardFocus());
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', ctrl, 0)));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('Z', ctrl, 0)));
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.75f);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', ctrl | shift, 0)));
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.25f);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('y', ctrl, 0)));
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.5f);

    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', 0, 0)));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::altModifier, 0)));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.5f);
}

// While a number is being typed, the undo and redo keys are the text box's (its own undo of
// the typing); with the focus elsewhere in the window they undo and redo the pattern. The keys go in
// through the window, as the windowing system delivers them. Needs a display: only a window
// on screen takes the keyboard focus.
TEST_F (EditorMenu, TypingKeepsTheUndoKeys)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    auto& history = processor.getEditing().getHistory();
    history.apply ("velocity", { { ParameterIds::velocity (0, 1), 0.25f } });
    history.apply ("velocity", { { ParameterIds::velocity (0, 1), 0.5f } });
    history.undo();

    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpPendingMessages();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    auto& label = *findAll<beatsPerBarLabel> (*findAll<beatStrip> (*editor).at (0)).at (0);
    label.showEditor();
    pumpPendingMessages();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    ASSERT_TRUE (label.getCurrentTextEditor()->hasKeyboardFocus (false));

    for (const auto& key : { juce::KeyPress ('z', ctrl | shift, 0), juce::KeyPress ('y', ctrl, 0), juce::KeyPress ('z', ctrl, 0) })
        peer->handleKeyPress (key);

    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.25f);
    EXPECT_TRUE (history.canRedo());

    label.hideEditor (true);
    editor->grabKeyboardFocus();
    pumpPendingMessages();
    peer->handleKeyPress (juce::KeyPress ('y', ctrl, 0));
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.5f);
    peer->handleKeyPress (juce::KeyPress ('z', ctrl, 0));
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.25f);

    editor->removeFromDesktop();
}
