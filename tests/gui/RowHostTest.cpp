#include "RowFixture.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

    struct Edit
    {
        const char* name;
        std::function<void (RowFixture&)> make;
    };
}

// Every edit stores straight into a live value; the host must still be told that the state
// changed (without a parameter change), once per burst, on the message thread, or it closes
// the project without offering to save the pattern.
TEST (RowHost, EveryEditTellsTheHostTheStateChanged)
{
    const Edit edits[] = {
        { "beat click", [] (RowFixture& f) { f.beat (1).click ({}, at (0, 0)); } },
        { "beat velocity", [] (RowFixture& f) { f.beat (1).click (shift, at (10, 30)); } },
        { "beat swing", [] (RowFixture& f) { f.beat (1).click (ctrl, at (30, 10)); } },
        { "bar click", [] (RowFixture& f) { f.bar (1, 1).click ({}, at (0, 0)); } },
        { "bar velocity", [] (RowFixture& f) { f.barStrip (1).setSize (695, 81); f.bar (1, 1).click (shift, at (10, 30)); } },
        { "beats per bar", [] (RowFixture& f) { RowFixture::type (f.row->beatsPerBarSelector.label, "5"); } },
        { "bar count", [] (RowFixture& f) { RowFixture::type (f.barStrip (4).header, "6"); } },
        { "note", [] (RowFixture& f) { f.row->beats.keyboardState.noteOn (1, 50, 1.0f); f.row->beats.keyboardState.noteOff (1, 50, 0.0f); } },
    };

    for (const auto& edit : edits)
    {
        RowFixture f;
        f.snapshot();
        dispatchPendingMessages();
        f.host.stateChanges = 0;

        edit.make (f);
        EXPECT_EQ (f.host.stateChanges, 0) << edit.name << ": told before the message thread ran";
        dispatchPendingMessages();
        EXPECT_EQ (f.host.stateChanges, 1) << edit.name;
        EXPECT_EQ (f.host.parameterChanges, 0) << edit.name;
    }
}

TEST (RowHost, ABurstOfEditsIsOneNotification)
{
    RowFixture f;
    f.snapshot();

    for (int b = 1; b <= 4; ++b)
        f.beat (b).click ({}, at (0, 0));

    RowFixture::type (f.row->beatsPerBarSelector.label, "8");
    dispatchPendingMessages();
    EXPECT_EQ (f.host.stateChanges, 1);
}

TEST (RowHost, ClicksThatChangeNothingDoNotTellTheHost)
{
    RowFixture f;
    f.beat (1).setSize (6, 6);
    f.beat (1).click (shift, at (3, 3));
    f.beat (1).click (ctrl, at (3, 3));
    dispatchPendingMessages();
    EXPECT_EQ (f.host.stateChanges, 0);
}

// What the entries store survives saving and reopening the project unchanged.
TEST (RowHost, EnteredValuesAreWhatARestorePlays)
{
    RowFixture f;
    RowFixture::type (f.row->beatsPerBarSelector.label, "4.3");
    RowFixture::type (f.barStrip (2).header, "2.5");
    f.row->beats.keyboardState.noteOn (1, 0, 1.0f);
    f.row->beats.keyboardState.noteOff (1, 0, 0.0f);

    const auto beats = f.live (ParameterIds::selectedNumberOfBeats (0));
    const auto bars = f.live (ParameterIds::beatBarsToRepeatOver (0, 2));
    const auto note = f.live (ParameterIds::midiNoteNumber (0));

    juce::MemoryBlock saved;
    f.processor->getStateInformation (saved);
    OstinalAudioProcessor reopened;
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
    EXPECT_EQ (f.host.stateChanges, 1);
}
