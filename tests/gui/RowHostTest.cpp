#include "EditorTestSupport.h"
#include "RowFixture.h"
#include "gui/ControlKeysPanel.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

    // Clicks (or chooses item `item` of) one control of a control keys' panel on the
    // fixture's processor.
    void useKeysControl (RowFixture& f, ControlKeysPanel::Control control, int item = 0)
    {
        ControlKeysPanel panel (EditorParameters (*f.state), f.processor->getEditing().getHistory());

        if (item == 0)
            panel.control (control).triggerClick();
        else
            panel.control (control).menuItemChosen (item);

        dispatchPendingMessages();
    }

    // One kind of editor edit: what the user does, the parameter it changes and the plain
    // value it stores there.
    struct Edit
    {
        const char* name;
        std::function<void (RowFixture&)> make;
        std::function<juce::String()> parameterId;
        std::function<float (RowFixture&)> stored;
    };

    const Edit edits[] = {
        { "beat click", [] (RowFixture& f) { f.beat (1).click ({}, at (0, 0)); },
          [] { return ParameterIds::beatOnOff (0, 1); }, [] (RowFixture&) { return 0.0f; } },
        { "beat velocity", [] (RowFixture& f) { f.beat (1).click (shift, at (10, 30)); },
          [] { return ParameterIds::velocity (0, 1); }, [] (RowFixture& f) { return *padButton::velocityAt (30, f.beat (1).getHeight()); } },
        { "beat swing", [] (RowFixture& f) { f.beat (1).click (ctrl, at (30, 10)); },
          [] { return ParameterIds::userSetSwing (0, 1); }, [] (RowFixture& f) { return *BeatButton::swingAt (30, f.beat (1).getWidth()); } },
        { "bar click", [] (RowFixture& f) { f.bar (1, 1).click ({}, at (0, 0)); },
          [] { return ParameterIds::barOnOff (0, 1, 1); }, [] (RowFixture&) { return 0.0f; } },
        { "bar velocity", [] (RowFixture& f) { f.barStrip (1).setSize (695, 81); f.bar (1, 1).click (shift, at (10, 30)); },
          [] { return ParameterIds::barVelocity (0, 1, 1); }, [] (RowFixture& f) { return *padButton::velocityAt (30, f.bar (1, 1).getHeight()); } },
        { "beats per bar", [] (RowFixture& f) { RowFixture::type (f.beatsPerBarEntry(), "5.5"); },
          [] { return ParameterIds::selectedNumberOfBeats (0); }, [] (RowFixture&) { return 5.5f; } },
        { "repeat over", [] (RowFixture& f) { RowFixture::type (f.repeatOverEntry(), "5"); },
          [] { return ParameterIds::rowBarsToRepeatOver (0); }, [] (RowFixture&) { return 5.0f; } },
        { "bar count", [] (RowFixture& f) { RowFixture::type (f.barCountEntry (4), "6"); },
          [] { return ParameterIds::beatBarsToRepeatOver (0, 4); }, [] (RowFixture&) { return 6.0f; } },
        { "note", [] (RowFixture& f) { f.playKey (50); },
          [] { return ParameterIds::midiNoteNumber (0); }, [] (RowFixture&) { return 50.0f; } },
        { "row on/off", [] (RowFixture& f) { f.part<OnOffButton>().triggerClick(); },
          [] { return ParameterIds::rhythmOnOff (0); }, [] (RowFixture&) { return 0.0f; } },
        { "probability", [] (RowFixture& f) { f.beat (3).chanceMenuItemChosen (BeatButton::firstProbabilityItem + 4); },
          [] { return ParameterIds::probability (0, 3); }, [] (RowFixture&) { return 0.33f; } },
        { "ratchet", [] (RowFixture& f) { f.beat (3).chanceMenuItemChosen (BeatButton::firstRatchetItem + 2); },
          [] { return ParameterIds::ratchet (0, 3); }, [] (RowFixture&) { return 3.0f; } },
        { "row channel", [] (RowFixture& f) { f.part<ChoiceButton>().menuItemChosen (10); },
          [] { return ParameterIds::midiChannel (0); }, [] (RowFixture&) { return 10.0f; } },

        // The control keys' panel, on the same processor.
        { "input mode", [] (RowFixture& f) { useKeysControl (f, ControlKeysPanel::modeControl, 3); },
          [] { return ParameterIds::inputMode; }, [] (RowFixture&) { return 2.0f; } },
        { "transpose from keys", [] (RowFixture& f) { useKeysControl (f, ControlKeysPanel::transposeControl); },
          [] { return ParameterIds::inputTranspose; }, [] (RowFixture&) { return 1.0f; } },
        { "root key", [] (RowFixture& f) { useKeysControl (f, ControlKeysPanel::rootControl, 49); },
          [] { return ParameterIds::inputRootNote; }, [] (RowFixture&) { return 48.0f; } },
        { "input channel", [] (RowFixture& f) { useKeysControl (f, ControlKeysPanel::channelControl, 17); },
          [] { return ParameterIds::inputChannel; }, [] (RowFixture&) { return 16.0f; } },
        { "lowest key", [] (RowFixture& f) { useKeysControl (f, ControlKeysPanel::lowestControl, 37); },
          [] { return ParameterIds::inputLowNote; }, [] (RowFixture&) { return 36.0f; } },
        { "highest key", [] (RowFixture& f) { useKeysControl (f, ControlKeysPanel::highestControl, 1); },
          [] { return ParameterIds::inputHighNote; }, [] (RowFixture&) { return 0.0f; } },
    };

    // A fresh row, laid out and painted, with nothing recorded yet.
    void settle (RowFixture& f)
    {
        f.snapshot();
        dispatchPendingMessages();
        f.host.events.clear();
    }
}

// Each edit reaches the host as exactly one gesture on its own parameter, around the value
// the component stored (hosts record it as automation and list it in their undo), and the
// live value holds exactly that value. Nothing else is told: the project is marked changed
// by the parameter change itself.
TEST (RowHost, EveryEditIsOneGestureOnItsParameter)
{
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        RowFixture f;
        settle (f);
        auto* parameter = f.state->getParameter (edit.parameterId());

        edit.make (f);
        dispatchPendingMessages();
        const auto stored = edit.stored (f);

        EXPECT_EQ (f.host.events, oneGesture (parameter->getParameterIndex(), parameter->convertTo0to1 (stored)));
        EXPECT_EQ (f.live (edit.parameterId()), stored);
        EXPECT_EQ (f.processor->getEditing().getHistory().getNumUndoSteps(), 1u);
        EXPECT_EQ (f.host.stateChanges, 0);
    }
}

// Undo puts every live value back as it was before the edit and redo as it was after, each
// through one gesture on the edited parameter.
TEST (RowHost, EveryEditUndoesAndRedoesExactly)
{
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        RowFixture f;
        settle (f);
        auto* parameter = f.state->getParameter (edit.parameterId());
        const auto before = f.allLive();
        const auto valueBefore = f.live (edit.parameterId());

        edit.make (f);
        dispatchPendingMessages();
        const auto after = f.allLive();
        ASSERT_NE (after, before);

        auto& history = f.processor->getEditing().getHistory();
        f.host.events.clear();
        ASSERT_TRUE (history.undo());
        EXPECT_EQ (f.allLive(), before);
        EXPECT_EQ (f.host.events, oneGesture (parameter->getParameterIndex(), parameter->convertTo0to1 (valueBefore)));

        f.host.events.clear();
        ASSERT_TRUE (history.redo());
        EXPECT_EQ (f.allLive(), after);
        EXPECT_EQ (f.host.events, oneGesture (parameter->getParameterIndex(), parameter->convertTo0to1 (edit.stored (f))));
        EXPECT_FALSE (history.canRedo());
    }
}

// The labels that no parameter attachment keeps up to date show the undone value.
TEST (RowHost, UndoShowsTheUndoneEntriesInAnOpenEditor)
{
    OstinalPlugin processor;
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    auto* row = EditorTestSupport::findAll<beatStrip> (*editor).at (0);

    RowFixture::type (RowFixture::part<juce::Label> (RowFixture::part<barButtonStrip> (*row, 1)), "7");
    RowFixture::type (RowFixture::part<beatsPerBarLabel> (*row), "9");
    processor.getEditing().getHistory().undo();
    processor.getEditing().getHistory().undo();

    EXPECT_EQ (RowFixture::part<juce::Label> (RowFixture::part<barButtonStrip> (*row, 1)).getText(), "1");
    EXPECT_EQ (RowFixture::part<beatsPerBarLabel> (*row).getText(), "4");
}

TEST (RowHost, ClicksThatChangeNothingTellTheHostNothing)
{
    RowFixture f;
    settle (f);
    f.beat (1).setSize (6, 6);
    f.beat (1).click (shift, at (3, 3));
    f.beat (1).click (ctrl, at (3, 3));
    f.beat (1).chanceMenuItemChosen (BeatButton::firstProbabilityItem);   // 100 %, as it is
    f.part<ChoiceButton>().menuItemChosen (1);                            // channel 1, as it is
    f.part<ChoiceButton>().menuItemChosen (0);                            // dismissed
    f.part<ChoiceButton>().menuItemChosen (17);                           // past channel 16
    RowFixture::type (f.beatsPerBarEntry(), "4");
    RowFixture::type (f.barCountEntry (2), "1");
    dispatchPendingMessages();

    EXPECT_TRUE (f.host.events.empty());
    EXPECT_EQ (f.host.stateChanges, 0);
    EXPECT_FALSE (f.processor->getEditing().getHistory().canUndo());
}

// What the entries store survives saving and reopening the project unchanged.
TEST (RowHost, EnteredValuesAreWhatARestorePlays)
{
    RowFixture f;
    RowFixture::type (f.beatsPerBarEntry(), "4.3");
    RowFixture::type (f.barCountEntry (2), "2.5");
    f.playKey (0);

    const auto beats = f.live (ParameterIds::selectedNumberOfBeats (0));
    const auto bars = f.live (ParameterIds::beatBarsToRepeatOver (0, 2));
    const auto note = f.live (ParameterIds::midiNoteNumber (0));

    juce::MemoryBlock saved;
    f.processor->getStateInformation (saved);
    OstinalPlugin reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    const auto restored = [&] (const juce::String& id) { return reopened.getParameterTree()->getRawParameterValue (id)->load(); };

    EXPECT_EQ (restored (ParameterIds::selectedNumberOfBeats (0)), beats);
    EXPECT_EQ (restored (ParameterIds::beatBarsToRepeatOver (0, 2)), bars);
    EXPECT_EQ (restored (ParameterIds::midiNoteNumber (0)), note);
    EXPECT_EQ (beats, 4.5f);
    EXPECT_EQ (bars, 3.0f);
    EXPECT_EQ (note, 1.0f);
}

// A click on a beat button is heard in the next block, and the host is told.
TEST (RowHost, ABeatClickChangesWhatTheEnginePlays)
{
    TestProcessor player (48000.0, 512);
    RowFixture f (0, *player.processor);
    f.snapshot();

    // Row 0 alone, four beats a bar on note 36. One bar at 120 BPM is 2 s: 187 whole blocks
    // hold its four beats and end before the next bar's first.
    for (int r = 1; r < 5; ++r)
        player.set (ParameterIds::rhythmOnOff (r), 0.0f);

    const auto noteOnsInBar = [&] (int bar)
    {
        const auto blocks = static_cast<long long> (std::floor (4.0 / player.quartersPerBlock()));
        int count = 0;
        for (const auto& e : player.play (blocks, 4.0 * bar))
            if (e.isNoteOn() && e.note() == 36)
                ++count;
        return count;
    };

    EXPECT_EQ (noteOnsInBar (0), 4);

    {
        HeldModifiers held ({});
        f.beat (2).triggerClick();
        dispatchPendingMessages();
    }

    EXPECT_EQ (f.live (ParameterIds::beatOnOff (0, 2)), 0.0f);
    EXPECT_EQ (noteOnsInBar (1), 3);
    auto* parameter = f.state->getParameter (ParameterIds::beatOnOff (0, 2));
    EXPECT_EQ (f.host.events, oneGesture (parameter->getParameterIndex(), 0.0f));
}
