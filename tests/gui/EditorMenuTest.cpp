#include "EditorTestSupport.h"
#include "engine/ParameterIds.h"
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
            processor.getFileActions().setPresetFolder (PresetFolder (scratch.get()));
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            processor.getFileActions().setFileDialog (std::move (scripted));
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
        OstinalAudioProcessor processor;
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
