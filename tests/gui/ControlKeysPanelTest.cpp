/*
 * Checks the control keys' panel, first on its own and then inside an open editor. The fixture
 * binds a panel to a plugin's parameters and undo history, so a test can store a live value and
 * read the control's text, or choose a menu item and read back the value and the undo steps. Menus
 * are never opened on screen: each is built, flattened to a list, and chosen from by calling its
 * callback with an item id. The editor tests compare whole renders pixel by pixel, and clicks are
 * followed by pumping messages until their effect shows.
 */
#include "EditorTestSupport.h"
#include "app/OstinalPlugin.h"
#include "gui/ControlKeysPanel.h"
#include "gui/pluginBounds.h"
#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    struct Item
    {
        int id;
        juce::String text;
        bool ticked;
    };

    // Every item of a menu and its submenus, depth first.
    std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;
        // The recursive iterator also visits the items that merely open a submenu. Those and the
        // separators are dropped, so a position in the list counts only what can be chosen.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu == nullptr && ! item.isSeparator)
                items.push_back ({ item.itemID, item.text, item.isTicked });
        }
        return items;
    }

    std::vector<juce::String> submenuNamesOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> names;
        // Without the recursive flag the iterator stays on the top level.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                names.push_back (it.getItem().text);
        return names;
    }

    // The least and the most pink in an area of an image (plum text on a pink face, pink
    // text on plum).
    juce::Range<float> pinkSharesIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Starts at the first pixel's own share. A default range begins at 0, and a union with it
        // would report 0 as the least pink everywhere.
        auto shares = juce::Range<float>::emptyRange (pinkShare (image.getPixelAt (area.getX(), area.getY())));
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                shares = shares.getUnionWith (pinkShare (image.getPixelAt (x, y)));
        return shares;
    }

    struct Panel : ::testing::Test
    {
        // Declared before the panel, which refers to its parameters and history, so it is built
        // first and destroyed last.
        OstinalPlugin processor;
        ControlKeysPanel panel { EditorParameters { *processor.getParameterTree() }, processor.getEditing().getHistory() };

        // Stores into the atomic behind the parameter, in the parameter's own units and not 0 to
        // 1. No listener is told and no undo step is made, so a control shows the new value only
        // if it reads the live one.
        void setLive (const juce::String& id, float value) { processor.getParameterTree()->getRawParameterValue (id)->store (value); }

        std::vector<juce::String> shownTexts()
        {
            std::vector<juce::String> texts;
            for (int c = 0; c < ControlKeysPanel::numControls; ++c)
                texts.push_back (panel.control ((ControlKeysPanel::Control) c).shownText());
            return texts;
        }
    };
}

TEST_F (Panel, ShowsEverySettingOnAPinkFaceUnderItsHeader)
{
    using Texts = std::vector<juce::String>;
    // The texts come in the order of the Control enum. Keys are named with 60 as C3: the octave is
    // key / 12 - 2, so 0 is C-2 and 127 is G8.
    EXPECT_EQ (shownTexts(), (Texts { "off", "off", "C3", "any", "C-2", "G8", "none" }));

    setLive (ParameterIds::inputMode, 2.0f);
    setLive (ParameterIds::inputTranspose, 1.0f);
    setLive (ParameterIds::inputRootNote, 48.0f);
    setLive (ParameterIds::inputChannel, 10.0f);
    // 36 / 12 - 2 = 1 gives C1, 84 gives C5, and 37 is one semitone above C1, hence C#1.
    setLive (ParameterIds::inputLowNote, 36.0f);
    setLive (ParameterIds::inputHighNote, 84.0f);
    setLive (ParameterIds::inputFillNote, 37.0f);
    EXPECT_EQ (shownTexts(), (Texts { "latch", "on", "C2", "ch 10", "C1", "C5", "C#1" }));

    const auto image = render (panel);
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 409, 62));

    // The header's pink band and the plum body inside the pink frame.
    EXPECT_NEAR (pinkShare (image.getPixelAt (20, 8)), 1.0f, 0.05f);
    EXPECT_NEAR (pinkShare (image.getPixelAt (4, 30)), 0.0f, 0.05f);
    EXPECT_NEAR (pinkShare (image.getPixelAt (0, 30)), 1.0f, 0.05f);

    for (int c = 0; c < ControlKeysPanel::numControls; ++c)
    {
        SCOPED_TRACE (c);
        const auto face = panel.control ((ControlKeysPanel::Control) c).getBounds();
        // Seven faces 50 px wide, 7 px apart: the last starts at 8 + 57 * 6 = 350 and ends at 400,
        // inside the 409 px panel.
        EXPECT_EQ (face, juce::Rectangle<int> (8 + 57 * c, 21, 50, 24));
        EXPECT_NEAR (pinkShare (image.getPixelAt (face.getX() + 2, face.getCentreY())), 1.0f, 0.05f);
        // The inset keeps the face's edges out, so the darkest pixel has to come from the text.
        EXPECT_LT (pinkSharesIn (image, face.reduced (6, 5)).getStart(), 0.35f);   // the value, in plum

        // Its caption in pink below it, on plum.
        const auto caption = pinkSharesIn (image, { face.getX(), face.getBottom() + 2, face.getWidth(), 11 });
        // Both ends are needed: the least pink proves the plum ground, the most pink proves that
        // letters are drawn on it.
        EXPECT_LT (caption.getStart(), 0.1f);
        EXPECT_GT (caption.getEnd(), 0.6f);
    }
}

TEST_F (Panel, MenusOfferEveryValueWithTheCurrentOneTicked)
{
    auto& root = panel.control (ControlKeysPanel::rootControl);
    const auto notes = itemsOf (root.makeMenu());
    ASSERT_EQ (notes.size(), 128u);
    for (int n = 0; n < 128; ++n)
    {
        // Ids are value + 1, because JUCE reports 0 for a menu dismissed without a choice and key
        // 0 needs an id of its own.
        EXPECT_EQ (notes[(size_t) n].id, n + 1);
        EXPECT_EQ (notes[(size_t) n].ticked, n == 60) << n;
    }
    EXPECT_EQ (notes[0].text, "C-2");
    EXPECT_EQ (notes[127].text, "G8");

    // Keys in octaves.
    const auto octaves = submenuNamesOf (root.makeMenu());
    // 128 keys make ten full octaves and eight keys over, so the eleventh submenu ends at G8.
    ASSERT_EQ (octaves.size(), 11u);
    EXPECT_EQ (octaves.front(), "C-2 to B-2");
    EXPECT_EQ (octaves.back(), "C8 to G8");

    const auto channels = itemsOf (panel.control (ControlKeysPanel::channelControl).makeMenu());
    // "any" is value 0, so each channel's position in the list is its number.
    ASSERT_EQ (channels.size(), 17u);
    EXPECT_EQ (channels[0].text, "any");
    EXPECT_TRUE (channels[0].ticked);
    EXPECT_EQ (channels[16].text, "ch 16");
    EXPECT_TRUE (submenuNamesOf (panel.control (ControlKeysPanel::channelControl).makeMenu()).empty());

    std::vector<juce::String> modes;
    for (const auto& item : itemsOf (panel.control (ControlKeysPanel::modeControl).makeMenu()))
        modes.push_back (item.text);
    EXPECT_EQ (modes, (std::vector<juce::String> { "off", "gate", "latch" }));

    // The last item is the last value; past it nothing changes.
    root.menuItemChosen (128);
    EXPECT_EQ (root.value(), 127);
    // 129 would be value 128, one past the last key, and 0 is a dismissed menu.
    root.menuItemChosen (129);
    root.menuItemChosen (0);
    EXPECT_EQ (root.value(), 127);
    // Only the choice of 128 counts as a step; the two ignored ids leave no trace in the history.
    EXPECT_EQ (processor.getEditing().getHistory().getNumUndoSteps(), 1u);
}

// The fill key: "none" on its own, then every key by octave; a choice is one step, and
// "none" takes the key back off.
TEST_F (Panel, TheFillKeyIsNoneOrAKey)
{
    auto& fillKey = panel.control (ControlKeysPanel::fillKeyControl);
    const auto menu = fillKey.makeMenu();
    const auto items = itemsOf (menu);
    // One item more than the root's menu. "none" is value -1 with id 1, which moves the keys up:
    // key 0 has id 2 and position 1, key 127 has id 129 and position 128.
    ASSERT_EQ (items.size(), 129u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "none");
    EXPECT_TRUE (items[0].ticked);
    EXPECT_EQ (items[1].text, "C-2");
    EXPECT_EQ (items[128].text, "G8");

    std::vector<juce::String> topLevel;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        topLevel.push_back (it.getItem().text);
    // "none" and eleven octaves. Octave submenus start at position 1, so position 6 holds keys 60
    // to 71.
    ASSERT_EQ (topLevel.size(), 12u);
    EXPECT_EQ (topLevel[0], "none");
    EXPECT_EQ (topLevel[1], "C-2 to B-2");
    EXPECT_EQ (topLevel[6], "C3 to B3");

    fillKey.menuItemChosen (64);   // D3: item value + 2
    EXPECT_EQ (fillKey.value(), 62);
    EXPECT_EQ (fillKey.shownText(), "D3");
    EXPECT_EQ (processor.getParameterTree()->getRawParameterValue (ParameterIds::inputFillNote)->load(), 62.0f);
    // The tick is set when the menu is built, so a new one is made. Key 62 has id 64 and so
    // position 63.
    EXPECT_TRUE (itemsOf (fillKey.makeMenu())[63].ticked);

    fillKey.menuItemChosen (1);
    EXPECT_EQ (fillKey.value(), -1);
    fillKey.menuItemChosen (130);   // past G8
    fillKey.menuItemChosen (0);     // dismissed
    EXPECT_EQ (fillKey.value(), -1);

    auto& history = processor.getEditing().getHistory();
    // D3 and the return to "none" are one step each; the ids out of range add nothing.
    EXPECT_EQ (history.getNumUndoSteps(), 2u);
    EXPECT_EQ (history.getUndoName(), "fill key");
}

TEST_F (Panel, TranspositionFlipsAtEachClick)
{
    auto& transpose = panel.control (ControlKeysPanel::transposeControl);

    // Starts from the default, off. Three flips must leave three steps, so clicks in quick
    // succession are not merged into one.
    for (const auto expected : { 1, 0, 1 })
    {
        // triggerClick only posts the click; the value changes once the message loop has run.
        transpose.triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return transpose.value() == expected; }, std::chrono::seconds (2)));
    }

    EXPECT_EQ (processor.getEditing().getHistory().getNumUndoSteps(), 3u);
}

// The panel opens from the file menu in the free band below the top bar, over the first row,
// and changes nothing else the editor shows; its header closes it again.
TEST (PanelInTheEditor, OpensFromTheFileMenuAndClosesFromItsHeader)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);
    auto& background = findOne<pluginBounds> (*editor);
    // The reference for both comparisons below: with the panel open, and after it has closed.
    const auto closed = render (*editor);
    ASSERT_FALSE (background.isShowingControlKeys());
    EXPECT_TRUE (findAll<ControlKeysPanel> (*editor).empty());

    findOne<menuButton> (*editor).menuItemChosen (menuButton::controlKeysItem);
    ASSERT_TRUE (background.isShowingControlKeys());
    auto& panel = findOne<ControlKeysPanel> (*editor);
    const auto area = editor->getLocalArea (&panel, panel.getLocalBounds());
    EXPECT_EQ (area, juce::Rectangle<int> (358, 62, 409, 62));
    // JUCE paints children in list order, so the last one lies on top of the rows.
    EXPECT_EQ (background.getChildren().getLast(), &panel);

    const auto open = render (*editor);
    int changedInside = 0;
    for (int y = 0; y < open.getHeight(); ++y)
    {
        for (int x = 0; x < open.getWidth(); ++x)
        {
            // Outside the panel one differing pixel ends the test, which also keeps a broken
            // render from reporting hundreds of thousands of failures. Inside, the differences are
            // only counted, as some pixels may match by chance.
            if (area.contains (x, y))
                changedInside += open.getPixelAt (x, y) != closed.getPixelAt (x, y) ? 1 : 0;
            else
                ASSERT_EQ (open.getPixelAt (x, y), closed.getPixelAt (x, y)) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT (changedInside, area.getWidth() * area.getHeight() / 2);

    // Chosen again while shown, it stays.
    findOne<menuButton> (*editor).menuItemChosen (menuButton::controlKeysItem);
    EXPECT_EQ (findAll<ControlKeysPanel> (*editor).size(), 1u);

    panel.closeBar.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! background.isShowingControlKeys(); }, std::chrono::seconds (2)));
    // Compared over the whole window this time, the panel's area included, so nothing of it may
    // stay behind.
    const auto closedAgain = render (*editor);
    for (int y = 0; y < closed.getHeight(); ++y)
        for (int x = 0; x < closed.getWidth(); ++x)
            ASSERT_EQ (closedAgain.getPixelAt (x, y), closed.getPixelAt (x, y)) << "at " << x << ", " << y;
}

// An undo in the open editor shows at once on the panel.
TEST (PanelInTheEditor, UndoShowsOnThePanel)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);
    auto& background = findOne<pluginBounds> (*editor);
    background.showControlKeys();
    auto& mode = background.getControlKeysPanel().control (ControlKeysPanel::modeControl);

    // Id 2 is value 1, "gate".
    mode.menuItemChosen (2);
    EXPECT_EQ (mode.shownText(), "gate");
    // No messages are pumped before the next check, so the text cannot depend on a timer or a
    // posted update.
    processor.getEditing().getHistory().undo();
    EXPECT_EQ (mode.shownText(), "off");
}
