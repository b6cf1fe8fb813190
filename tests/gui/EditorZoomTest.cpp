// The editor's zoom: the whole editor scaled, hit areas included; the zoom saved with the
// host state and remembered for new instances.

#include "EditorTestSupport.h"
#include "gui/rows/BeatButton.h"
#include "gui/EditorRoot.h"
#include "gui/rows/beatStrip.h"
#include "gui/menus/menuButton.h"
#include "pattern/ParameterIds.h"
#include "processor/EditorSettings.h"
#include "processor/EditorZoom.h"
#include "processor/InstanceSettings.h"
#include "state/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace EditorTestSupport;

namespace
{
    // A remembered zoom of its own for each test, in a temporary folder.
    class EditorZoomTest : public ::testing::Test
    {
    protected:
        EditorZoomTest() { EditorSettings::setFolder (scratch.get()); }
        ~EditorZoomTest() override { EditorSettings::setFolder (processDefault); }

        static OstinalAudioProcessorEditor& ostinalEditor (juce::AudioProcessorEditor& e) { return static_cast<OstinalAudioProcessorEditor&> (e); }

        static juce::MemoryBlock stateOf (OstinalAudioProcessor& p)
        {
            juce::MemoryBlock block;
            p.getStateInformation (block);
            return block;
        }

        static juce::MemoryBlock stateWithRootAttributes (const juce::String& attributes)
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<state " + attributes + "><nameTree untitled=\"0\"/></state>"), block);
            return block;
        }

        const juce::File processDefault = EditorSettings::getFolder();
        ScopedTempFolder scratch;
    };

    juce::Rectangle<int> scaledSize (int percent)
    {
        return { 0, 0, EditorZoom::scale (986, percent), EditorZoom::scale (623, percent) };
    }
}

TEST_F (EditorZoomTest, AtEachZoomTheEditorIsScaledAndAClickAtABeatsScaledCentreTogglesIt)
{
    struct Case
    {
        int percent;
        juce::Rectangle<int> size;
    };
    const Case cases[] = {
        { 75, { 0, 0, 740, 468 } }, { 100, { 0, 0, 986, 623 } }, { 125, { 0, 0, 1233, 779 } },
        { 150, { 0, 0, 1479, 935 } }, { 200, { 0, 0, 1972, 1246 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        OstinalPlugin processor;
        processor.setEditorZoom (c.percent);
        auto editor = openEditor (processor);

        EXPECT_EQ (editor->getLocalBounds(), c.size);
        const auto image = render (*editor);
        EXPECT_EQ (image.getBounds(), c.size);

        // The window art lands where the 100 % art is, scaled: the window fill in the corners,
        // the file button's pink face at the scaled point of the 100 % one.
        const auto scale = c.percent / 100.0f;
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff5c3959));
        EXPECT_EQ (image.getPixelAt (c.size.getRight() - 1, c.size.getBottom() - 1), juce::Colour (0xff5c3959));
        EXPECT_EQ (image.getPixelAt (juce::roundToInt (656 * scale), juce::roundToInt (20 * scale)), juce::Colour (0xfff76684));

        // Beats of the first, middle and last rows: the scaled centre of the 100 % beat hits it
        // (hit tests look only into visible components, as in a window).
        editor->setVisible (true);
        for (auto [row, beat] : { std::pair<int, int> { 0, 0 }, { 2, 3 }, { 4, 1 } })
        {
            auto& button = *findAll<BeatButton> (*findAll<beatStrip> (*editor).at ((size_t) row)).at ((size_t) beat);
            const auto atFullSize = findOne<EditorRoot> (*editor).getLocalArea (&button, button.getLocalBounds());
            const auto centre = (atFullSize.getCentre().toFloat() * scale).roundToInt();

            auto* hit = editor->getComponentAt (centre);
            ASSERT_NE (hit, nullptr);
            EXPECT_TRUE (hit == &button || button.isParentOf (hit)) << "row " << row << " beat " << beat;

            const auto id = ParameterIds::beatOnOff (row, beat + 1);
            auto* live = processor.getParameterTree()->getRawParameterValue (id);
            const auto before = live->load();
            button.triggerClick();
            pumpPendingMessages();
            EXPECT_EQ (live->load(), 1.0f - before) << "row " << row << " beat " << beat;
        }
    }
}

TEST_F (EditorZoomTest, ChoosingAZoomInTheMenuRescalesTheOpenEditorAndIsRememberedForNewOnes)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);
    auto& menu = findOne<menuButton> (*editor);
    EXPECT_EQ (editor->getLocalBounds(), scaledSize (100));

    for (int i = 0; i < (int) std::size (EditorZoom::choices); ++i)
    {
        const auto percent = EditorZoom::choices[i];
        SCOPED_TRACE (percent);
        menu.menuItemChosen (menuButton::firstZoomItem + i);
        EXPECT_EQ (processor.getEditorZoom(), percent);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getLocalBounds() == scaledSize (percent); }, std::chrono::seconds (2)));
        EXPECT_EQ (EditorZoom::readRemembered(), percent);

        // A new instance opens at the zoom chosen last.
        OstinalPlugin fresh;
        EXPECT_EQ (openEditor (fresh)->getLocalBounds(), scaledSize (percent));
    }

    // Items past the last zoom change nothing.
    menu.menuItemChosen (menuButton::firstZoomItem + (int) std::size (EditorZoom::choices));
    EXPECT_EQ (processor.getEditorZoom(), 200);
}

TEST_F (EditorZoomTest, AStateSavedAt150ReopensAt150WhateverNewInstancesOpenAt)
{
    OstinalPlugin saved;
    saved.setEditorZoom (150);
    const auto block = stateOf (saved);

    for (int remembered : { 75, 100, 200 })
    {
        SCOPED_TRACE (remembered);
        EditorZoom::remember (remembered);
        OstinalPlugin reopened;
        restore (reopened, block);
        EXPECT_EQ (openEditor (reopened)->getLocalBounds(), scaledSize (150));
        EXPECT_EQ (EditorZoom::readRemembered(), remembered);   // reopening chooses nothing
    }
}

TEST_F (EditorZoomTest, AStateWithoutAZoomOrWithABadOneOpensAt100)
{
    EditorZoom::remember (200);

    const std::pair<const char*, int> cases[] = {
        { "", 100 },   // every state saved before the zoom existed
        { "editorZoom=\"125\"", 125 },
        { "editorZoom=\"75\"", 75 },
        { "editorZoom=\"110\"", 100 },
        { "editorZoom=\"0\"", 100 },
        { "editorZoom=\"-150\"", 100 },
        { "editorZoom=\"150%\"", 100 },
        { "editorZoom=\"huge\"", 100 },
    };

    for (const auto& [attributes, percent] : cases)
    {
        SCOPED_TRACE (attributes);
        OstinalPlugin processor;
        restore (processor, stateWithRootAttributes (attributes));
        EXPECT_EQ (openEditor (processor)->getLocalBounds(), scaledSize (percent));

        // The zoom belongs to the instance: presets saved from it never carry it.
        EXPECT_FALSE (processor.getParameterTree()->state.hasProperty (InstanceSettings::editorZoomProperty));
    }
}

TEST_F (EditorZoomTest, AStateRestoredWhileTheEditorIsOpenBringsItsZoom)
{
    OstinalPlugin saved;
    saved.setEditorZoom (75);
    const auto block = stateOf (saved);

    OstinalPlugin processor;
    processor.setEditorZoom (200);
    auto editor = openEditor (processor);
    EXPECT_EQ (editor->getLocalBounds(), scaledSize (200));

    // Hosts restore on threads of their own; the editor follows on its next refresh.
    std::thread host ([&] { restore (processor, block); });
    host.join();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getLocalBounds() == scaledSize (75); }, std::chrono::seconds (2)));
}

TEST_F (EditorZoomTest, AnUnreadableRememberedZoomOpensAt100)
{
    const char* contents[] = { "", "not xml at all", "<PROPERTIES><VALUE name=\"zoom\" val=\"120\"/></PROPERTIES>",
                               "<PROPERTIES><VALUE name=\"zoom\" val=\"1e2\"/></PROPERTIES>" };

    for (const auto* text : contents)
    {
        SCOPED_TRACE (text);
        scratch.get().getChildFile (EditorSettings::fileName).replaceWithText (text);
        EXPECT_EQ (EditorZoom::readRemembered(), 100);
        OstinalPlugin processor;
        EXPECT_EQ (openEditor (processor)->getLocalBounds(), scaledSize (100));
    }

    scratch.get().getChildFile (EditorSettings::fileName).replaceWithText ("<PROPERTIES><VALUE name=\"zoom\" val=\"125\"/></PROPERTIES>");
    EXPECT_EQ (EditorZoom::readRemembered(), 125);
}

TEST_F (EditorZoomTest, ASettingsFileThatIsNoRegularFileNeitherHangsNorBreaksTheZoom)
{
    // A FIFO blocks whoever opens it; a link to a device never ends. Both are passed over: the
    // editor opens at 100 %, and remembering a zoom replaces them with a settings file.
    const auto settings = scratch.get().getChildFile (EditorSettings::fileName);
    const std::function<bool()> makers[] = {
        [&] { return mkfifo (settings.getFullPathName().toRawUTF8(), 0600) == 0; },
        [&] { return juce::File ("/dev/zero").createSymbolicLink (settings, true); },
    };

    for (const auto& make : makers)
    {
        settings.deleteFile();
        ASSERT_TRUE (make());
        EXPECT_EQ (EditorZoom::readRemembered(), 100);
        EditorZoom::remember (150);
        EXPECT_TRUE (settings.existsAsFile() && ! settings.isSymbolicLink());
        EXPECT_EQ (EditorZoom::readRemembered(), 150);
    }
}

// Asking for the zoom writes nothing: an instance that has none follows the remembered zoom
// until its editor opens or its state is saved, and from then on keeps the zoom it took.
TEST_F (EditorZoomTest, AnInstanceTakesTheRememberedZoomWhenItsEditorOpensOrItsStateIsSaved)
{
    const std::pair<const char*, std::function<void (OstinalPlugin&)>> fixings[] = {
        { "editor opened", [] (OstinalPlugin& p) { openEditor (p).reset(); } },
        { "state saved", [] (OstinalPlugin& p) { stateOf (p); } },
    };

    for (const auto& [what, fix] : fixings)
    {
        SCOPED_TRACE (what);
        OstinalPlugin processor;
        EditorZoom::remember (150);
        EXPECT_EQ (processor.getEditorZoom(), 150);
        EditorZoom::remember (75);
        EXPECT_EQ (processor.getEditorZoom(), 75);

        fix (processor);
        EditorZoom::remember (200);
        EXPECT_EQ (processor.getEditorZoom(), 75);
    }
}
