/*
 * Checks a row's pop-up menu by building it, looking up items by their text and handing an item's
 * id straight to the row. Results are read back from the live parameters, the undo history and the
 * recorded host events. Two fixtures built on one processor stand for two rows of the same
 * plug-in, and copy and paste travel between them through the clipboard in RowTools. That
 * clipboard belongs to no fixture, so the tests that fill it also reset it.
 */
#include "RowFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    // Spells a row as text, one character a beat from beat 1, with 'x' for a nonzero parameter and
    // '.' for zero. It reads count beats whether or not the row shows that many, so the caller
    // passes the visible number.
    std::string onOffs (RowFixture& f, int r, int count)
    {
        std::string s;
        for (int b = 1; b <= count; ++b)
            s += f.state->getRawParameterValue (ParameterIds::beatOnOff (r, b))->load() != 0.0f ? 'x' : '.';
        return s;
    }

    // Matches the whole text on one menu level, since the iterator does not enter submenus unless
    // asked to. The result points into the menu it was given and holds only while that menu lives;
    // null means no such item.
    const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();
        return nullptr;
    }
}

TEST (RowMenu, EuclideanFillOffersEveryCountAndRotationOfTheVisibleBeats)
{
    RowFixture f;
    f.setLive (ParameterIds::selectedNumberOfBeats (0), 7.5f);   // eight visible beats
    const auto menu = f.row->makeRowMenu();

    const auto* fill = findItem (menu, "euclidean fill");
    ASSERT_NE (fill, nullptr);
    ASSERT_NE (fill->subMenu, nullptr);
    juce::StringArray counts;
    for (juce::PopupMenu::MenuItemIterator it (*fill->subMenu); it.next();)
        counts.add (it.getItem().text);
    EXPECT_EQ (counts.joinIntoString (","), "0 of 8,1 of 8,2 of 8,3 of 8,4 of 8,5 of 8,6 of 8,7 of 8,8 of 8");

    const auto* five = findItem (*fill->subMenu, "5 of 8");
    ASSERT_NE (five, nullptr);
    const auto* rotation2 = findItem (*five->subMenu, "rotation 2");
    ASSERT_NE (rotation2, nullptr);

    // Five hits over eight beats start out as x.xx.xx., on beats 1, 3, 4, 6 and 7. Two beats later
    // they fall on 3, 5, 6, 8 and 9, and 9 wraps round to 1, which gives x.x.xx.x.
    f.row->rowMenuItemChosen (rotation2->itemID);
    dispatchPendingMessages();
    EXPECT_EQ (onOffs (f, 0, 8), "x.x.xx.x");   // x.xx.xx. two beats later
    EXPECT_EQ (f.processor->getEditing().getHistory().getNumUndoSteps(), 1u);

    // An item out of range for the row does nothing.
    f.row->rowMenuItemChosen (beatStrip::euclideanItems + 100 * 9);
    // An id is the base plus 100 times the hits plus the rotation. Nine hits exceed the eight
    // beats, and rotation 8 is one past the last, 7; either must leave the pattern as it was.
    f.row->rowMenuItemChosen (beatStrip::euclideanItems + 100 * 3 + 8);
    EXPECT_EQ (onOffs (f, 0, 8), "x.x.xx.x");
}

TEST (RowMenu, SingleActionsAndCopyPasteBetweenRows)
{
    RowTools::clipboard().reset();
    OstinalPlugin processor;
    RowFixture source (1, processor), target (4, processor);

    EXPECT_FALSE (findItem (target.row->makeRowMenu(), "paste row")->isEnabled);

    source.setLive (ParameterIds::beatOnOff (1, 2), 0.0f);
    source.setLive (ParameterIds::probability (1, 3), 0.25f);
    // With beat 2 off the row reads x.xx. Turning right brings the last beat to the front and
    // gives xx.x, and beat 3's probability moves to beat 4 with it.
    source.row->rowMenuItemChosen (beatStrip::rotateRightItem);
    EXPECT_EQ (onOffs (source, 1, 4), "xx.x");
    EXPECT_EQ (source.live (ParameterIds::probability (1, 4)), 0.25f);
    source.row->rowMenuItemChosen (beatStrip::rotateLeftItem);
    EXPECT_EQ (onOffs (source, 1, 4), "x.xx");
    source.row->rowMenuItemChosen (beatStrip::invertItem);
    EXPECT_EQ (onOffs (source, 1, 4), ".x..");

    source.row->rowMenuItemChosen (beatStrip::copyItem);
    EXPECT_TRUE (findItem (target.row->makeRowMenu(), "paste row")->isEnabled);
    target.row->rowMenuItemChosen (beatStrip::pasteItem);
    EXPECT_EQ (onOffs (target, 4, 4), ".x..");
    // The probability is back on beat 3 after the left turn, and it is pasted although inverting
    // switched that beat off.
    EXPECT_EQ (target.live (ParameterIds::probability (4, 3)), 0.25f);

    target.row->rowMenuItemChosen (beatStrip::allOnItem);
    EXPECT_EQ (onOffs (target, 4, 4), "xxxx");
    target.row->rowMenuItemChosen (beatStrip::clearItem);
    EXPECT_EQ (onOffs (target, 4, 4), "....");
    EXPECT_EQ (onOffs (source, 1, 4), ".x..");   // the source row is left alone
    RowTools::clipboard().reset();
}

TEST (RowMenu, RightClicksOnTheNoteAndOnOffButtonsOpenTheMenuInsteadOfActing)
{
    RowFixture f;
    int opened = 0;
    f.part<noteSelector>().onPopupMenu = [&] { ++opened; };
    f.part<OnOffButton>().onPopupMenu = [&] { ++opened; };

    const auto rightClick = [] (juce::Component& c)
    {
        // The handlers are called directly with a made-up event whose only modifier is the right
        // button, so the test needs no real pointer.
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods,
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                      juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
        c.mouseDown (press);
        c.mouseUp (press);
    };

    rightClick (f.part<noteSelector>());
    rightClick (f.part<OnOffButton>());
    dispatchPendingMessages();

    EXPECT_EQ (opened, 2);
    EXPECT_FALSE (f.beats().isKeyboardShown());
    EXPECT_EQ (f.live (ParameterIds::rhythmOnOff (0)), 1.0f);
    EXPECT_TRUE (f.part<OnOffButton>().getToggleState());
}

// Each row tool is one undo step, and reaches the host as one gesture on every parameter it
// changed (and on no other), around the value it stored; undo and redo give back every live
// value exactly.
TEST (RowMenu, EveryRowToolIsOneStepAndOneGesturePerChangedParameter)
{
    const struct
    {
        const char* name;
        int item;
    } tools[] = {
        { "rotate left", beatStrip::rotateLeftItem }, { "rotate right", beatStrip::rotateRightItem },
        { "invert", beatStrip::invertItem },          { "all on", beatStrip::allOnItem },
        { "clear", beatStrip::clearItem },            { "paste", beatStrip::pasteItem },
        { "euclidean 3 of 6, rotation 1", beatStrip::euclideanItems + 100 * 3 + 1 },
    };

    for (const auto& tool : tools)
    {
        SCOPED_TRACE (tool.name);
        OstinalPlugin processor;
        RowFixture source (0, processor), f (1, processor);
        // Row 0 gets values that differ from row 1's, so the paste has something to change.
        source.setLive (ParameterIds::selectedNumberOfBeats (0), 5.5f);
        source.setLive (ParameterIds::userSetSwing (0, 2), 0.3f);
        source.row->rowMenuItemChosen (beatStrip::copyItem);

        f.setLive (ParameterIds::selectedNumberOfBeats (1), 6.0f);
        f.setLive (ParameterIds::beatOnOff (1, 2), 0.0f);
        f.setLive (ParameterIds::probability (1, 3), 0.25f);
        f.setLive (ParameterIds::velocity (1, 4), 0.3f);
        f.setLive (ParameterIds::barOnOff (1, 5, 2), 0.0f);
        f.setLive (ParameterIds::userSetSwing (1, 6), -0.7f);
        f.snapshot();
        dispatchPendingMessages();
        // Messages still waiting from the set-up are handled first; clearing sooner could let
        // their events count as the tool's.
        f.host.events.clear();
        const auto before = f.allLive();

        f.row->rowMenuItemChosen (tool.item);
        const auto after = f.allLive();
        ASSERT_NE (after, before);
        EXPECT_EQ (processor.getEditing().getHistory().getNumUndoSteps(), 1u);

        // Grouping by index keeps the order of events within a parameter and ignores how the
        // gestures of different parameters interleave.
        std::map<int, std::vector<HostRecorder::Event>> byParameter;
        for (const auto& e : f.host.events)
            byParameter[e.index].push_back (e);

        for (size_t i = 0; i < after.size(); ++i)
        {
            auto* parameter = &processor.getInstanceParameters().parameterAt ((int) i);
            // An unchanged parameter must have no events: looking it up in the map then makes an
            // empty list, which equals the empty one expected here. A changed one is compared in
            // the host's 0 to 1 range.
            const auto expected = after[i] != before[i] ? oneGesture ((int) i, parameter->convertTo0to1 (after[i]))
                                                        : std::vector<HostRecorder::Event>();
            EXPECT_EQ (byParameter[(int) i], expected) << parameter->paramID;
        }

        ASSERT_TRUE (processor.getEditing().getHistory().undo());
        EXPECT_EQ (f.allLive(), before);
        ASSERT_TRUE (processor.getEditing().getHistory().redo());
        EXPECT_EQ (f.allLive(), after);
        RowTools::clipboard().reset();
    }
}

// The switch to the beats' own lengths, ticked while on; each choice is one step, and the
// row's beats show their lengths at once.
TEST (RowMenu, EachBeatItsOwnLengthFlipsTheRowsSwitchAsOneStep)
{
    RowFixture f (2);
    f.setLive (ParameterIds::userSetBeatLength (2, 1), 1.0f);
    const auto lengthBarPixel = [&f]
    {
        // Low on the face, inside the first beat's length bar while it shows (the strip lays
        // its beats out while painting, so the beat's place is read after the snapshot).
        const auto image = f.snapshot();
        const auto beat = f.row->getLocalArea (&f.beat (1), f.beat (1).getLocalBounds());
        return image.getPixelAt (beat.getCentreX(), beat.getBottom() - 10);
    };
    // Taken before the switch is first chosen, as the look to compare with.
    const auto plainBeat = lengthBarPixel();
    auto& history = f.processor->getEditing().getHistory();

    for (const auto on : { true, false, true })
    {
        SCOPED_TRACE (on);
        f.row->rowMenuItemChosen (beatStrip::ownLengthsItem);
        EXPECT_EQ (f.live (ParameterIds::lengthPerBeat (2)), on ? 1.0f : 0.0f);
        EXPECT_EQ (findItem (f.row->makeRowMenu(), "each beat its own length")->isTicked, on);
        EXPECT_EQ (history.getUndoName(), "each beat its own length");
        EXPECT_EQ (lengthBarPixel() != plainBeat, on);
    }

    EXPECT_EQ (history.getNumUndoSteps(), 3u);
    EXPECT_EQ (f.live (ParameterIds::lengthPerBeat (1)), 0.0f);   // another row's switch stays
}
