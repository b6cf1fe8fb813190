/*
 * Pins down the editor's fixed size, the places and stacking of its components, and the switch
 * between its two tab views. Each test opens an editor on a plugin of its own and finds the
 * components by type in the live tree. Positions are checked against a table, both within the
 * parent and within the whole editor, so a moved container shows up as well as a moved child. The
 * chosen tab outlives an editor and is shared between plugin instances, so the tab test ends by
 * choosing the beats tab again; other tests here rely on the rows being shown.
 */
#include "EditorTestSupport.h"
#include "gui/EditorRoot.h"
#include "gui/humanisation/HumanisationView.h"
#include "gui/rows/beatStrip.h"
#include "gui/scrollBar.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    // One row of the layout table. The lookup is a function because the table is written without
    // naming a live component; it runs on the editor under test. inEditor is inParent plus the
    // offsets of all the parents: the fill switch at (0, 460) in a bar at (17, 82) sits at (17,
    // 542).
    struct Placement
    {
        const char* name;
        std::function<juce::Component& (juce::Component& editor)> find;
        juce::Rectangle<int> inParent, inEditor;
    };

    template <typename T>
    std::function<juce::Component& (juce::Component&)> the()
    {
        return [] (juce::Component& editor) -> juce::Component& { return findOne<T> (editor); };
    }

    // Both tabs come from the bar by their enum value, since a search by type could not tell them
    // apart.
    std::function<juce::Component& (juce::Component&)> tab (EditorTab::Tab t)
    {
        return [t] (juce::Component& editor) -> juce::Component& { return findOne<buttonBar> (editor).tabButton (t); };
    }

    std::function<juce::Component& (juce::Component&)> row (int r)
    {
        // at() throws if there are too few rows, so a missing row fails the test instead of
        // reading past the end.
        return [r] (juce::Component& editor) -> juce::Component& { return *findAll<beatStrip> (editor).at ((size_t) r); };
    }
}

TEST (EditorLayout, FixedSizeWindowThatCannotBeResized)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 986, 623));
    // Host wrappers and the standalone window ask this before they let the user resize.
    EXPECT_FALSE (editor->isResizable());

    // A wrapper that fits the editor to its window anyway goes through the constrainer.
    editor->setBoundsConstrained ({ 0, 0, 1278, 772 });
    // Asked for a larger and then a smaller size, the editor must come back to its own both times.
    // Local bounds leave the position out of the check.
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 986, 623));
    editor->setBoundsConstrained ({ 0, 0, 500, 300 });
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 986, 623));
}

TEST (EditorLayout, EveryContainerAndMenuChildSitsWhereTheLayoutPutsIt)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);

    // The numbers fit together: five rows of 104 px fill 520 of the frame's 530, and in the menu
    // bar the 385 px display and the 116 px buttons make up 501, with two 22 px buttons stacked to
    // 44. A change to one size usually means changing its neighbours' rows too.
    const std::vector<Placement> table = {
        { "EditorRoot", the<EditorRoot>(), { 0, 0, 986, 623 }, { 0, 0, 986, 623 } },
        { "pluginBounds", the<pluginBounds>(), { 0, 0, 986, 623 }, { 0, 0, 986, 623 } },
        { "ClipDragHandle", the<ClipDragHandle>(), { 518, 26, 116, 22 }, { 518, 26, 116, 22 } },
        { "mainFrame", the<mainFrame>(), { 17, 82, 945, 530 }, { 17, 82, 945, 530 } },
        { "buttonBar", the<buttonBar>(), { 0, 0, 20, 530 }, { 17, 82, 20, 530 } },
        { "beats tab", tab (EditorTab::Tab::beats), { 0, 10, 20, 127 }, { 17, 92, 20, 127 } },
        { "humanisation tab", tab (EditorTab::Tab::humanisation), { 0, 140, 20, 127 }, { 17, 222, 20, 127 } },
        { "fill switch", the<FillButton>(), { 0, 460, 20, 60 }, { 17, 542, 20, 60 } },
        { "rhythmFrame", the<rhythmFrame>(), { 20, 0, 906, 530 }, { 37, 82, 906, 530 } },
        { "row 0", row (0), { 0, 0, 906, 104 }, { 37, 82, 906, 104 } },
        { "row 1", row (1), { 0, 104, 906, 104 }, { 37, 186, 906, 104 } },
        { "row 2", row (2), { 0, 208, 906, 104 }, { 37, 290, 906, 104 } },
        { "row 3", row (3), { 0, 312, 906, 104 }, { 37, 394, 906, 104 } },
        { "row 4", row (4), { 0, 416, 906, 104 }, { 37, 498, 906, 104 } },
        { "menuBar", the<menuBar>(), { 266, 15, 501, 44 }, { 266, 15, 501, 44 } },
        { "displayBar", the<displayBar>(), { 0, 0, 385, 44 }, { 266, 15, 385, 44 } },
        { "menuButton", the<menuButton>(), { 385, 0, 116, 22 }, { 651, 15, 116, 22 } },
        { "saveAsButton", the<saveAsButton>(), { 385, 22, 116, 22 }, { 651, 37, 116, 22 } },
        { "name label", [] (juce::Component& root) -> juce::Component& { return findOne<juce::Label> (findOne<displayBar> (root)); },
          { 0, 0, 236, 44 }, { 266, 15, 236, 44 } },
    };

    for (const auto& placement : table)
    {
        SCOPED_TRACE (placement.name);
        auto& component = placement.find (*editor);
        EXPECT_EQ (component.getBoundsInParent(), placement.inParent);
        // getLocalArea maps through every parent in between, so this also catches a wrong offset
        // further up the tree.
        EXPECT_EQ (editor->getLocalArea (&component, component.getLocalBounds()), placement.inEditor);
        // isVisible reads the component's own flag, not its parents'. The humanisation view is
        // left out of the table because it is hidden while the beats tab is chosen.
        EXPECT_TRUE (component.isVisible());
    }
}

TEST (EditorLayout, ChildrenAreStackedInConstructionOrder)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);

    // Whole lists are compared, so an extra or missing child fails as surely as a wrong order.
    auto childrenOf = [] (juce::Component& parent)
    {
        std::vector<juce::Component*> children;
        for (auto* child : parent.getChildren())
            children.push_back (child);
        return children;
    };

    auto& root = findOne<EditorRoot> (*editor);
    auto& background = findOne<pluginBounds> (*editor);
    auto& frame = findOne<mainFrame> (*editor);
    auto& tabs = findOne<buttonBar> (*editor);
    auto& menu = findOne<menuBar> (*editor);
    auto& rhythms = findOne<rhythmFrame> (*editor);

    EXPECT_EQ (childrenOf (*editor), (std::vector<juce::Component*> { &root }));
    // The drag handle belongs to the root although it lies over the menu bar. Coming after the
    // background, it is painted in front and gets the mouse first.
    EXPECT_EQ (childrenOf (root), (std::vector<juce::Component*> { &background, &findOne<ClipDragHandle> (*editor) }));
    EXPECT_EQ (childrenOf (background), (std::vector<juce::Component*> { &frame, &menu }));
    // Both views stay in the tree; the tabs change only which one is visible.
    EXPECT_EQ (childrenOf (frame), (std::vector<juce::Component*> { &tabs, &rhythms, &findOne<HumanisationView> (*editor) }));
    EXPECT_EQ (childrenOf (tabs), (std::vector<juce::Component*> { &tabs.tabButton (EditorTab::Tab::humanisation),
                                                                    &tabs.tabButton (EditorTab::Tab::beats),
                                                                    &tabs.getFillButton() }));
    EXPECT_EQ (childrenOf (menu), (std::vector<juce::Component*> { &findOne<menuButton> (*editor),
                                                                    &findOne<saveAsButton> (*editor),
                                                                    &findOne<displayBar> (*editor) }));

    const auto rows = findAll<beatStrip> (*editor);
    ASSERT_EQ (rows.size(), 5u);
    // The rows must be the frame's first five children, from top to bottom.
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ (rhythms.getChildComponent ((int) r), rows[r]);

    // The scroll bar is built but never part of the tree.
    EXPECT_TRUE (findAll<scrollBar> (*editor).empty());
}

TEST (EditorLayout, TabsSwitchBetweenTheRowsAndTheHumanisationViewAndTheChoiceIsKept)
{
    OstinalPlugin processor;
    // Taken before any editor exists, to compare with the state after all the switching.
    juce::MemoryBlock stateBefore;
    processor.getStateInformation (stateBefore);

    {
        // The inner scope closes this editor before the next one opens, so the second has to read
        // the remembered tab afresh.
        auto editor = openEditor (processor);
        auto& tabs = findOne<buttonBar> (*editor);
        auto& rows = findOne<rhythmFrame> (*editor);
        auto& view = findOne<HumanisationView> (*editor);
        EXPECT_TRUE (rows.isVisible());
        EXPECT_FALSE (view.isVisible());
        EXPECT_TRUE (tabs.tabButton (EditorTab::Tab::beats).getToggleState());

        // A tab clicked twice stays chosen; a click on the other switches back.
        for (int i = 0; i < 2; ++i)
        {
            tabs.tabButton (EditorTab::Tab::humanisation).triggerClick();
            // The click arrives through the message loop, so the view is waited for before the
            // other flags are read.
            EXPECT_TRUE (pumpMessagesUntil ([&] { return view.isVisible(); }, std::chrono::seconds (2)));
            EXPECT_FALSE (rows.isVisible());
            EXPECT_TRUE (tabs.tabButton (EditorTab::Tab::humanisation).getToggleState());
            EXPECT_FALSE (tabs.tabButton (EditorTab::Tab::beats).getToggleState());
        }
    }

    // A new editor, of any instance, opens at the tab chosen last.
    {
        // A second plugin shares no pattern state with the first, so the tab it opens at can only
        // come from the remembered choice.
        OstinalPlugin other;
        auto editor = openEditor (other);
        EXPECT_TRUE (findOne<HumanisationView> (*editor).isVisible());
        EXPECT_EQ (EditorTab::readRemembered(), EditorTab::Tab::humanisation);

        // Checks the way back, and leaves the beats tab remembered for whatever editor opens next.
        findOne<buttonBar> (*editor).tabButton (EditorTab::Tab::beats).triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return findOne<rhythmFrame> (*editor).isVisible(); }, std::chrono::seconds (2)));
        EXPECT_FALSE (findOne<HumanisationView> (*editor).isVisible());
        EXPECT_EQ (EditorTab::readRemembered(), EditorTab::Tab::beats);
    }

    // Switching views is no edit of the pattern.
    juce::MemoryBlock stateAfter;
    // Read from the first plugin, whose editor was switched and then closed; the saved state must
    // match byte for byte.
    processor.getStateInformation (stateAfter);
    EXPECT_EQ (stateAfter, stateBefore);
}
