// The clip drag handle: the file it hands to the drag is the "export midi" render of the
// current pattern, and it does not outlive the editor.

#include "EditorTestSupport.h"
#include "pattern/ParameterIds.h"
#include "gui/ClipDragHandle.h"
#include "state/ScopedTempFolder.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    ClipDragHandle& handleOf (juce::AudioProcessorEditor& editor) { return findOne<ClipDragHandle> (editor); }
}

TEST (ClipDragHandle, WritesExactlyTheFileThatExportWrites)
{
    struct Case
    {
        const char* what;
        double bpm;
        int numerator, denominator;
        std::function<void (TestProcessor&)> edit;
    };

    const Case cases[] = {
        { "default pattern, never played", 0.0, 4, 4, [] (TestProcessor&) {} },
        { "a three-bar cycle, a row off, at 96 BPM in 7/8", 96.0, 7, 8, [] (TestProcessor& t)
          {
              t.set (ParameterIds::beatBarsToRepeatOver (0, 2), 3.0f);
              t.set (ParameterIds::barOnOff (0, 2, 2), 0.0f);
              t.set (ParameterIds::rhythmOnOff (3), 0.0f);
          } },
        { "five beats per bar, ratchets and chance, at 150 BPM in 3/4", 150.0, 3, 4, [] (TestProcessor& t)
          {
              t.set (ParameterIds::selectedNumberOfBeats (1), 5.0f);
              t.set (ParameterIds::ratchet (1, 3), 3.0f);
              t.set (ParameterIds::probability (2, 1), 0.5f);
          } },
    };

    ScopedTempFolder scratch;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor t;
        c.edit (t);

        // One block under the host's transport sets the tempo and meter the export uses.
        if (c.bpm > 0.0)
        {
            t.bpm = c.bpm;
            t.numerator = c.numerator;
            t.denominator = c.denominator;
            t.play (1);
        }

        auto editor = openEditor (*t.processor);
        const auto clip = handleOf (*editor).writeClip();
        ASSERT_TRUE (clip.existsAsFile());
        EXPECT_EQ (clip.getFileName(), "untitled.mid");

        const auto exported = scratch.get().getChildFile ("export.mid");
        ASSERT_TRUE (t.processor->exportMidi (exported).wasOk());
        EXPECT_TRUE (bytesOf (clip) == bytesOf (exported));

        juce::FileInputStream in (clip);
        juce::MidiFile midi;
        ASSERT_TRUE (midi.readFrom (in));
        juce::MidiMessageSequence tempoAndMeter;
        midi.findAllTimeSigEvents (tempoAndMeter);
        ASSERT_EQ (tempoAndMeter.getNumEvents(), 1);
        int numerator = 0, denominator = 0;
        tempoAndMeter.getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
        EXPECT_EQ (numerator, c.numerator);
        EXPECT_EQ (denominator, c.denominator);
    }
}

TEST (ClipDragHandle, ClipIsNamedAfterThePresetAndFollowsEdits)
{
    OstinalPlugin processor;
    restore (processor, stateBlockNamed ("groove_7"));
    auto editor = openEditor (processor);
    auto& handle = handleOf (*editor);

    const auto first = handle.writeClip();
    EXPECT_EQ (first.getFileName(), "groove_7.mid");
    const auto before = bytesOf (first);

    // A later drag carries the pattern as it is then.
    processor.getParameterTree()->getRawParameterValue (ParameterIds::beatOnOff (0, 1))->store (0.0f);
    const auto second = handle.writeClip();
    EXPECT_EQ (second, first);
    EXPECT_FALSE (bytesOf (second) == before);
}

TEST (ClipDragHandle, ClipFolderIsDeletedWhenTheEditorCloses)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);
    auto& handle = handleOf (*editor);
    const auto folder = handle.getClipFolder();
    EXPECT_FALSE (folder.exists());   // nothing is written before a drag

    const auto clip = handle.writeClip();
    ASSERT_TRUE (clip.existsAsFile());
    EXPECT_EQ (clip.getParentDirectory(), folder);

    editor.reset();
    EXPECT_FALSE (clip.exists());
    EXPECT_FALSE (folder.exists());
}

// Two editors open at once (two instances in one host) keep their clips apart: closing one
// leaves the other's clip, which its host may still be reading.
TEST (ClipDragHandle, TwoEditorsKeepTheirClipsApart)
{
    OstinalPlugin first, second;
    auto firstEditor = openEditor (first);
    auto secondEditor = openEditor (second);

    const auto firstClip = handleOf (*firstEditor).writeClip();
    const auto secondClip = handleOf (*secondEditor).writeClip();
    ASSERT_TRUE (firstClip.existsAsFile());
    ASSERT_TRUE (secondClip.existsAsFile());
    EXPECT_NE (firstClip.getParentDirectory(), secondClip.getParentDirectory());

    firstEditor.reset();
    EXPECT_FALSE (firstClip.exists());
    EXPECT_TRUE (secondClip.existsAsFile());
}

TEST (ClipDragHandle, ShowsAPinkFaceInTheTopBar)
{
    OstinalPlugin processor;
    auto editor = openEditor (processor);
    const auto image = render (*editor);
    const auto area = editor->getLocalArea (&handleOf (*editor), handleOf (*editor).getLocalBounds());

    // Within the header band, on the preset plate, clear of the name and the file buttons.
    EXPECT_TRUE (juce::Rectangle<int> (502, 15, 149, 44).contains (area));

    // A pink face beside the grip and the plum caption inside it.
    EXPECT_NEAR (pinkShare (image.getPixelAt (area.getX() + 2, area.getCentreY())), 1.0f, 0.02f);
    auto darkest = 1.0f;
    for (int x = area.getX() + area.getHeight(); x < area.getRight() - 6; ++x)
        darkest = juce::jmin (darkest, pinkShare (image.getPixelAt (x, area.getCentreY())));
    EXPECT_LT (darkest, 0.35f);
}
