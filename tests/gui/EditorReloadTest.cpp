/*
 * Checks how a replaced state reaches the editor: restoring a block or running a file action
 * raises the live loadSaveState value to 1, and the editor's feed lowers it to 0 and brings the
 * display's name up to date. The EditorReload tests keep one editor open and run the feed by hand;
 * they dispatch no messages, so the signal stays up until deliver() is called. The
 * EditorReloadClosed tests change the state while no editor exists, then check what the next one
 * shows.
 */
#include "EditorTestSupport.h"
#include "gui/menus/displayBar.h"
#include "processor/FactoryPatterns.h"
#include "support/HostRecorder.h"
#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EditorTestSupport;

namespace
{
    class EditorReload : public ::testing::Test
    {
    protected:
        // The editor is already open when this body runs, so host records nothing from its
        // opening.
        EditorReload() { processor.addListener (&host); }
        ~EditorReload() override { processor.removeListener (&host); }

        // This is the live atomic itself: a store through it bypasses the parameter object and its
        // host notification.
        std::atomic<float>& loadSaveState() { return *processor.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState); }
        juce::String shownName() { return findOne<juce::Label> (findOne<displayBar> (*editor)).getText(); }

        // What the editor's timer does.
        void deliver() { dynamic_cast<OstinalAudioProcessorEditor&> (*editor).getFeed().deliver(); }

        // Declaration order matters: the editor is created from processor, and as the last member
        // it is destroyed first, while processor still exists.
        OstinalPlugin processor;
        HostRecorder host;
        std::unique_ptr<juce::AudioProcessorEditor> editor = openEditor (processor);
    };
}

TEST_F (EditorReload, EveryReplacementOfTheStateRaisesTheSignalAndTheOpenEditorClearsIt)
{
    // All replacements run on the same processor and open editor, so each delivery must lower the
    // signal again or the next round's check for 1 would prove nothing.
    const std::pair<const char*, std::function<void (OstinalPlugin&)>> replacements[] = {
        { "restore", [] (OstinalPlugin& p) { restore (p, stateBlockNamed ("groove")); } },
        { "new beat", [] (OstinalPlugin& p) { p.getEditing().getFileActions().newPattern(); } },
        { "factory pattern", [] (OstinalPlugin& p) { p.getEditing().getFileActions().loadFactoryPattern (FactoryPatterns::names()[0]); } },
    };

    for (const auto& [what, replace] : replacements)
    {
        SCOPED_TRACE (what);
        replace (processor);
        EXPECT_EQ (loadSaveState().load(), 1.0f);

        // Drops whatever the replacement itself sent to the host, so that the emptiness check
        // below covers the delivery alone.
        host.events.clear();
        deliver();
        EXPECT_EQ (loadSaveState().load(), 0.0f);
        EXPECT_EQ (shownName(), processor.getPresetName());

        // Only the live value is lowered, and the host hears nothing of it: the parameter
        // keeps the raised 1, which a saved state carries.
        EXPECT_TRUE (host.events.empty());
        EXPECT_EQ (processor.getParameterTree()->getParameter (ParameterIds::loadSaveState)->getValue(), 1.0f);
    }
}

TEST_F (EditorReload, HostRestoreWithTheEditorOpenIsClearedAndShownAtTheNextDelivery)
{
    restore (processor, stateBlockNamed ("groove"));
    EXPECT_EQ (loadSaveState().load(), 1.0f);

    // Painting changes nothing: the feed does.
    render (*editor);
    EXPECT_EQ (loadSaveState().load(), 1.0f);

    deliver();
    EXPECT_EQ (loadSaveState().load(), 0.0f);
    EXPECT_EQ (shownName(), "groove");

    // A state carrying the default name, as after "new".
    restore (processor, stateBlockNamed ("untitled"));
    // The display held "groove" until here, so a delivery that skipped the default name would
    // leave the old text and fail.
    deliver();
    EXPECT_EQ (loadSaveState().load(), 0.0f);
    EXPECT_EQ (shownName(), "untitled");
}

TEST_F (EditorReload, ARaisedLiveValueIsClearedAtTheNextDelivery)
{
    // Nothing is restored here: the raised value alone is enough to make the feed act.
    loadSaveState().store (1.0f);
    deliver();
    EXPECT_EQ (loadSaveState().load(), 0.0f);
}

TEST_F (EditorReload, NegativeZeroDoesNotTriggerTheRefresh)
{
    // -0.0f compares equal to 0.0f, so an equality check could not tell whether a refresh ran;
    // only the sign bit shows it.
    loadSaveState().store (-0.0f);
    deliver();

    // A refresh would have stored +0.0.
    EXPECT_TRUE (std::signbit (loadSaveState().load()));
}

TEST (EditorReloadClosed, RestoreWhileClosedIsShownAndClearedByTheNextEditorOpened)
{
    OstinalPlugin processor;
    openEditor (processor).reset();

    restore (processor, stateBlockNamed ("My-beat"));
    auto& signal = *processor.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState);
    EXPECT_EQ (signal.load(), 1.0f);

    auto editor = openEditor (processor);
    // No message is dispatched between opening and this check, so opening the editor must itself
    // clear the signal.
    EXPECT_EQ (signal.load(), 0.0f);
    EXPECT_EQ (findOne<juce::Label> (findOne<displayBar> (*editor)).getText(), "My-beat");
}

TEST (EditorReloadClosed, NameSurvivesClosingAndReopening)
{
    OstinalPlugin processor;
    restore (processor, stateBlockNamed ("groove"));

    // The second editor opens with no restore in between, so the name has to come from the
    // processor and not from the closed editor.
    for (int i = 0; i < 2; ++i)
    {
        auto editor = openEditor (processor);
        render (*editor);
        EXPECT_EQ (findOne<juce::Label> (findOne<displayBar> (*editor)).getText(), "groove");
    }
}

TEST (EditorReloadClosed, RestoredTreeWithoutAUsableNameChildIsShownAsUntitled)
{
    // With child 0 removed, the first parameter moves to index 0, where its own attribute could be
    // mistaken for a preset name.
    const std::pair<const char*, std::function<void (juce::ValueTree&)>> table[] = {
        { "name child without a property", [] (juce::ValueTree& tree) { tree.getChild (0).removeAllProperties (nullptr); } },
        { "no name child: a parameter comes first", [] (juce::ValueTree& tree) { tree.removeChild (0, nullptr); } },
    };

    for (const auto& [what, damage] : table)
    {
        SCOPED_TRACE (what);
        OstinalPlugin processor;
        auto tree = processor.getParameterTree()->copyState();
        tree.getChild (0).removeAllProperties (nullptr);
        // The preset name is the property's name, not its value, so the old property is removed
        // before "groove" is set.
        tree.getChild (0).setProperty ("groove", 0, nullptr);
        processor.getParameterTree()->replaceState (tree);

        // copyState() gives an independent copy, so the damage reaches the processor only through
        // the restored block.
        tree = processor.getParameterTree()->copyState();
        damage (tree);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
        restore (processor, block);

        auto editor = openEditor (processor);
        render (*editor);
        EXPECT_EQ (findOne<juce::Label> (findOne<displayBar> (*editor)).getText(), "untitled");
    }
}

TEST (EditorReloadClosed, TreeWithoutANameChildShowsNoParameterName)
{
    // Trees are repaired on every restore, and the display shows the name copied from the
    // last restored tree: a tree changed behind the processor's back, even one without its
    // name child, never puts a parameter's attribute in its place.
    OstinalPlugin processor;
    auto tree = processor.getParameterTree()->copyState();
    tree.removeChild (0, nullptr);
    // Unlike restore(), this swaps the tree without passing through setStateInformation.
    processor.getParameterTree()->replaceState (tree);

    auto editor = openEditor (processor);
    render (*editor);
    EXPECT_EQ (findOne<juce::Label> (findOne<displayBar> (*editor)).getText(), "untitled");
}
