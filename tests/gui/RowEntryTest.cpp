/*
 * Checks that what a user types or plays into a rhythm row becomes a legal live parameter value,
 * and that the row's labels, keyboard and switch show the live values. Text goes in through
 * RowFixture::type, which commits it through the label's own editor, and comes back as the live
 * value and the label's text. In the other direction, a silent setLive or a notifying parameter
 * call changes the value, and the feed's deliver() brings it to the row. Posted clicks take effect
 * once dispatchPendingMessages() has run, so it has to come before the checks that depend on them.
 */
#include "RowFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // The text typed, the live value it must leave and the text the label must then show. Exact
    // float comparison works because whole and half numbers up to 32 have exact float forms.
    struct Entry { const char* typed; float stored; const char* shown; };
}

// Entries are stored as legal values of their parameter, so that what is saved is what plays
// after the project is reopened (a restore snaps every value to its parameter's steps).
TEST (RowEntry, BeatsPerBarIsStoredAsTheNearestHalfStep)
{
    // The value is rounded to halves and held within 1 to 32: 4.3 is 8.6 halves, so 9 halves or
    // 4.5, while 4.2 is 8.4 halves, so 4. 0.3 rounds to 0.5 and is then raised to 1. Text with no
    // leading number ends at 1, and words after a number are ignored.
    const Entry entries[] = {
        { "4.5", 4.5f, "4.5" }, { "4.3", 4.5f, "4.5" }, { "4.2", 4.0f, "4" }, { "4.75", 5.0f, "5" },
        { "0", 1.0f, "1" }, { "-2", 1.0f, "1" }, { "beats", 1.0f, "1" }, { "", 1.0f, "1" },
        { "33", 32.0f, "32" }, { "1e9", 32.0f, "32" }, { "7 beats", 7.0f, "7" }, { "  12", 12.0f, "12" },
        { "0.3", 1.0f, "1" }, { "31.9", 32.0f, "32" }, { "2", 2.0f, "2" },
    };

    RowFixture f;
    auto& label = f.beatsPerBarEntry();

    for (const auto& e : entries)
    {
        // Live value and label both restart at 9, a number no entry types or expects. A label
        // reports an edit only when its text differs from what it showed, so leftovers from the
        // previous entry could hide a missing store.
        f.setLive (ParameterIds::selectedNumberOfBeats (0), 9.0f);
        label.setText ("9", juce::dontSendNotification);
        RowFixture::type (label, e.typed);
        EXPECT_EQ (f.live (ParameterIds::selectedNumberOfBeats (0)), e.stored) << "typed \"" << e.typed << "\"";
        EXPECT_EQ (label.getText(), e.shown) << "typed \"" << e.typed << "\"";
    }
}

TEST (RowEntry, RetypingTheShownBeatsPerBarChangesNothing)
{
    RowFixture f;
    f.setLive (ParameterIds::selectedNumberOfBeats (0), 6.0f);   // behind the label's back
    // The label still shows the default 4, as the feed has not delivered the 6. Committing the
    // same text is no edit, so the 6 must not be overwritten.
    RowFixture::type (f.beatsPerBarEntry(), "4");
    dispatchPendingMessages();

    EXPECT_EQ (f.live (ParameterIds::selectedNumberOfBeats (0)), 6.0f);
    EXPECT_TRUE (f.host.events.empty());
}

TEST (RowEntry, BeatsFollowABeatsPerBarEntryAtOnce)
{
    RowFixture f;
    f.snapshot();
    RowFixture::type (f.beatsPerBarEntry(), "7");
    f.snapshot();

    EXPECT_TRUE (f.beat (7).isVisible());
    EXPECT_FALSE (f.beat (8).isVisible());
    // Seven beats share 695 px: 695 / 7 rounds down to 99, less a gap of 2 gives 97.
    EXPECT_EQ (f.beat (1).getWidth(), 97);
}

TEST (RowEntry, BarCountIsStoredAsTheNearestWholeNumber)
{
    // Halves go up here, so 2.5 becomes 3, unlike the repeat over entry below, which takes 2.5 to
    // 2.
    const Entry entries[] = {
        { "2.5", 3.0f, "3" }, { "3.4", 3.0f, "3" }, { "4", 4.0f, "4" }, { "0", 1.0f, "1" }, { "-1", 1.0f, "1" },
        { "bars", 1.0f, "1" }, { "40", 32.0f, "32" }, { "32", 32.0f, "32" }, { "12 bars", 12.0f, "12" },
    };

    RowFixture f;
    // The strip is never opened in this test, so it is given the bounds it has when shown; the bar
    // bounds checked at the end depend on them.
    f.barStrip (5).setBounds (211, 11, 695, 81);
    auto& entry = f.barCountEntry (5);

    for (const auto& e : entries)
    {
        f.setLive (ParameterIds::beatBarsToRepeatOver (0, 5), 9.0f);
        entry.setText ("9", juce::dontSendNotification);
        RowFixture::type (entry, e.typed);
        EXPECT_EQ (f.live (ParameterIds::beatBarsToRepeatOver (0, 5)), e.stored) << "typed \"" << e.typed << "\"";
        EXPECT_EQ (entry.getText(), e.shown) << "typed \"" << e.typed << "\"";

        // The bars follow at once.
        const auto count = static_cast<int> (e.stored);
        EXPECT_TRUE (f.bar (5, count).isVisible());
        // There is no bar 33 to look up: the fixture's at() would throw for it.
        if (count < 32)
        {
            EXPECT_FALSE (f.bar (5, count + 1).isVisible());
        }
    }

    // Three bars share 690 px: 230 each, less a gap of 2, gives the width of 228.
    RowFixture::type (entry, "2.5");
    EXPECT_EQ (f.bar (5, 1).getBounds(), juce::Rectangle<int> (2, 18, 228, 60));
}

TEST (RowEntry, RepeatOverIsSetThroughItsParameterRoundingHalvesToEven)
{
    // Ties go to the even neighbour: 2.5 to 2, but 3.5 to 4. Each stored value differs from the
    // one before it, so every entry has to change the parameter although the live value is not
    // reset in between.
    const Entry entries[] = {
        { "2.5", 2.0f, "2" }, { "3.5", 4.0f, "4" }, { "0", 1.0f, "1" }, { "40", 32.0f, "32" }, { "7.2", 7.0f, "7" },
    };

    RowFixture f (2);
    auto& label = f.repeatOverEntry();
    const auto id = ParameterIds::rowBarsToRepeatOver (2);

    for (const auto& e : entries)
    {
        label.setText ("9", juce::dontSendNotification);
        RowFixture::type (label, e.typed);
        dispatchPendingMessages();
        EXPECT_EQ (f.live (id), e.stored) << "typed \"" << e.typed << "\"";
        EXPECT_EQ (label.getText(), e.shown) << "typed \"" << e.typed << "\"";
    }

    // Through the parameter: the host hears of it.
    EXPECT_GT (f.host.parameterChanges, 0);
}

// A host change may come on any thread; the labels show it once the message thread has run.
TEST (RowEntry, SelectorLabelsFollowHostChangesFromOtherThreads)
{
    RowFixture f (1);
    auto* repeatOver = f.state->getParameter (ParameterIds::rowBarsToRepeatOver (1));
    auto* beats = f.state->getParameter (ParameterIds::selectedNumberOfBeats (1));

    std::thread host ([&]
    {
        // setValueNotifyingHost takes a value from 0 to 1, hence the conversion from plain
        // numbers.
        repeatOver->setValueNotifyingHost (repeatOver->convertTo0to1 (12.0f));
        beats->setValueNotifyingHost (beats->convertTo0to1 (6.5f));
    });
    // Joining first guarantees that both changes have been made when the labels are read, so the
    // old texts below mean that the update is waiting, not that the thread was slow.
    host.join();

    // Not touched from the other thread.
    EXPECT_EQ (f.repeatOverEntry().getText(), "1");
    EXPECT_EQ (f.beatsPerBarEntry().getText(), "4");

    // The editor's timer delivers them on the message thread.
    f.feed->deliver();
    EXPECT_EQ (f.repeatOverEntry().getText(), "12");
    EXPECT_EQ (f.beatsPerBarEntry().getText(), "6.5");

    // A change on the message thread comes the same way.
    beats->setValueNotifyingHost (beats->convertTo0to1 (3.0f));
    f.feed->deliver();
    EXPECT_EQ (f.beatsPerBarEntry().getText(), "3");
}

TEST (RowEntry, ClosedRowsHearNoParameterChanges)
{
    OstinalPlugin processor;
    auto state = processor.getParameterTree();

    for (int i = 0; i < 3; ++i)
    {
        // The feed is declared before the row and so destroyed after it, since the row is built on
        // a reference to it. The processor and its parameters outlive all three rounds.
        EditorFeed feed { processor, processor.getEditing().getHistory() };
        beatStrip row (feed, 0);
    }

    // A listener left behind by a destroyed row would be called here (and fail under the
    // sanitizers); the on/off attachment is gone too.
    auto* repeatOver = state->getParameter (ParameterIds::rowBarsToRepeatOver (0));
    auto* beats = state->getParameter (ParameterIds::selectedNumberOfBeats (0));
    std::thread host ([&]
    {
        repeatOver->setValueNotifyingHost (repeatOver->convertTo0to1 (5.0f));
        beats->setValueNotifyingHost (beats->convertTo0to1 (5.0f));
    });
    host.join();
    state->getParameter (ParameterIds::rhythmOnOff (0))->setValueNotifyingHost (0.0f);
    dispatchPendingMessages();

    EXPECT_EQ (state->getRawParameterValue (ParameterIds::rowBarsToRepeatOver (0))->load(), 5.0f);
}

TEST (RowEntry, TheFeedShowsTheLiveValuesOfTheTypedNumbers)
{
    RowFixture f (4);
    f.setLive (ParameterIds::selectedNumberOfBeats (4), 12.5f);
    f.setLive (ParameterIds::beatBarsToRepeatOver (4, 1), 7.0f);
    // Strips 1 and 32 are the ends of the range. Strip 2 is left at its default, so a value
    // delivered to a neighbouring strip would be noticed.
    f.setLive (ParameterIds::beatBarsToRepeatOver (4, 32), 32.0f);
    f.feed->deliver();

    EXPECT_EQ (f.beatsPerBarEntry().getText(), "12.5");
    EXPECT_EQ (f.barCountEntry (1).getText(), "7");
    EXPECT_EQ (f.barCountEntry (2).getText(), "1");
    EXPECT_EQ (f.barCountEntry (32).getText(), "32");
}

TEST (RowKeyboard, NoteButtonTogglesTheKeyboardAndClosesBarStrips)
{
    RowFixture f;
    f.snapshot();
    auto& keyboard = f.keyboard();
    EXPECT_FALSE (keyboard.isVisible());

    {
        // Alt turns the click on beat 3 into opening its bar strip. The scope ends before the next
        // click, which must happen without Alt.
        HeldModifiers held (juce::ModifierKeys (juce::ModifierKeys::altModifier));
        f.row->buttonClicked (&f.beat (3));
    }
    ASSERT_TRUE (f.barStrip (3).isShown());

    f.part<noteSelector>().triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE (f.barStrip (3).isShown());
    EXPECT_TRUE (keyboard.isVisible());
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (0, 0, 695, 81));

    // A repaint underneath keeps it up while it is meant to be shown.
    f.snapshot();
    EXPECT_TRUE (keyboard.isVisible());

    // A press on the note label counts as a press on the button.
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The event names the label as its component but is handed to the note selector, whose
    // mouseDown has to treat it as its own click.
    const juce::MouseEvent press (mouse, { 20.0f, 20.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &f.noteName(), &f.noteName(), now, { 20.0f, 20.0f }, now, 1, false);
    f.part<noteSelector>().mouseDown (press);
    dispatchPendingMessages();
    EXPECT_FALSE (keyboard.isVisible());
    // Closing the keyboard without playing a key leaves row 0 on its default note.
    EXPECT_EQ (f.live (ParameterIds::midiNoteNumber (0)), 36.0f);
    EXPECT_EQ (f.noteName().getText(), "C1");
}

TEST (RowKeyboard, ReleasingAKeyChoosesTheNoteAndHidesTheKeyboard)
{
    struct Key { int played; float stored; const char* shown; };
    // Names count octaves from -2, so 60 / 12 - 2 gives C3 and 127 is G8. Key 0 is stored as 1,
    // the lowest note the parameter takes, and is therefore shown as C#-2.
    const Key keys[] = { { 61, 61.0f, "C#3" }, { 60, 60.0f, "C3" }, { 127, 127.0f, "G8" }, { 0, 1.0f, "C#-2" } };

    RowFixture f (3);
    auto& keyboard = f.keyboard();

    for (const auto& key : keys)
    {
        // The previous release hid the keyboard, so this toggle opens it again for each key.
        f.part<noteSelector>().triggerClick();
        dispatchPendingMessages();
        ASSERT_TRUE (keyboard.isVisible());

        // A press does nothing; the release chooses.
        const auto before = f.live (ParameterIds::midiNoteNumber (3));
        f.beats().getKeyboardState().noteOn (1, key.played, 1.0f);
        EXPECT_EQ (f.live (ParameterIds::midiNoteNumber (3)), before);
        f.beats().getKeyboardState().noteOff (1, key.played, 0.0f);
        dispatchPendingMessages();

        EXPECT_EQ (f.live (ParameterIds::midiNoteNumber (3)), key.stored) << "key " << key.played;
        EXPECT_EQ (f.noteName().getText(), key.shown) << "key " << key.played;
        EXPECT_FALSE (keyboard.isVisible()) << "key " << key.played;
    }
}

TEST (RowKeyboard, NoteNameFollowsTheLiveValue)
{
    RowFixture f;
    // The raw store notifies nobody; the name changes when snapshot() has the feed deliver. 72 /
    // 12 - 2 is octave 4.
    f.setLive (ParameterIds::midiNoteNumber (0), 72.0f);
    f.snapshot();
    EXPECT_EQ (f.noteName().getText(), "C4");
}

TEST (RowOnOff, SwitchAndParameterFollowEachOther)
{
    RowFixture f;
    auto* onOff = f.state->getParameter (ParameterIds::rhythmOnOff (0));

    // A fresh row is on, so one click turns it off and stores 0.
    f.part<OnOffButton>().triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (f.live (ParameterIds::rhythmOnOff (0)), 0.0f);
    EXPECT_GT (f.host.parameterChanges, 0);

    onOff->setValueNotifyingHost (1.0f);
    f.feed->deliver();
    EXPECT_TRUE (f.part<OnOffButton>().getToggleState());
    // The switch sits at (17, 28) and is 48 px wide and high, so this pixel is next to its centre,
    // inside the disc drawn when on.
    EXPECT_TRUE (coloursMatch (f.snapshot().getPixelAt (17 + 25, 28 + 25), juce::Colour (0xffe8607c)));
}

// The typed numbers are plum on pink, also while typed in: the editor a label opens takes the
// label's colours.
TEST (RowEntry, TypedNumbersArePlumWhileTypedIn)
{
    const juce::Colour plum (0xff5c3959), pink (0xfff76684);
    RowFixture f;

    for (auto* label : { &f.beatsPerBarEntry(), &f.repeatOverEntry() })
    {
        EXPECT_EQ (label->findColour (juce::Label::textColourId), plum);
        label->showEditor();
        // The editor exists only while the label is being edited, so it is fetched after
        // showEditor() and not used once hideEditor() has run.
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), plum);
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), pink);
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), plum);
        EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), pink);
        // True discards the contents, so looking at the colours stores nothing.
        label->hideEditor (true);
    }
}
