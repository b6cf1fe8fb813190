#include "RowFixture.h"
#include "engine/BeatCondition.h"

#include <gtest/gtest.h>

namespace
{
    struct MenuItem
    {
        int id;
        juce::String text;
        bool ticked;

        bool operator== (const MenuItem& other) const { return id == other.id && text == other.text && ticked == other.ticked; }
    };

    std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.itemID != 0)
                items.push_back ({ item.itemID, item.text, item.isTicked });
        }
        return items;
    }

    std::ostream& operator<< (std::ostream& os, const MenuItem& item)
    {
        return os << item.id << " \"" << item.text << "\"" << (item.ticked ? " ticked" : "");
    }
}

TEST (BeatChanceMenu, OffersProbabilityRatchetLengthAndConditionWithTheCurrentOnesTicked)
{
    RowFixture f;
    f.setLive (ParameterIds::probability (0, 3), 0.33f);
    f.setLive (ParameterIds::ratchet (0, 3), 6.0f);
    f.setLive (ParameterIds::userSetBeatLength (0, 3), 0.9f);
    f.setLive (ParameterIds::lengthPerBeat (0), 1.0f);
    f.setLive (ParameterIds::condition (0, 3), 6.0f);

    const std::vector<MenuItem> expected {
        { 1, "100 %", false }, { 2, "90 %", false }, { 3, "75 %", false }, { 4, "50 %", false },
        { 5, "33 %", true }, { 6, "25 %", false }, { 7, "10 %", false },
        { 101, "1", false }, { 102, "2", false }, { 103, "3", false }, { 104, "4", false },
        { 105, "5", false }, { 106, "6", true }, { 107, "7", false }, { 108, "8", false },
        { 201, "10 %", false }, { 202, "25 %", false }, { 203, "40 %", false }, { 204, "50 %", false },
        { 205, "75 %", false }, { 206, "90 %", true }, { 207, "100 %", false },
        { 301, "always", false }, { 302, "fill", false }, { 303, "not fill", false }, { 304, "first", false },
        { 305, "not first", false }, { 306, "previous", false }, { 307, "not previous", true },
        { 308, "neighbour", false }, { 309, "not neighbour", false },
    };

    const auto menu = f.beat (3).makeChanceMenu();
    EXPECT_EQ (itemsOf (menu), expected);

    // Length and condition stand in a second column, so the menu stays short enough for the
    // screen: the break comes after the last ratchet.
    std::vector<juce::String> breaksAfter;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().shouldBreakAfter)
            breaksAfter.push_back (it.getItem().text);
    EXPECT_EQ (breaksAfter, std::vector<juce::String> { "8" });

    // The defaults of a fresh beat: 100 %, ratchet 1, always, and no length ticked, since the
    // row plays its own note length.
    RowFixture freshRow;
    const auto fresh = itemsOf (freshRow.beat (1).makeChanceMenu());
    std::vector<int> ticked;
    for (const auto& item : fresh)
        if (item.ticked)
            ticked.push_back (item.id);
    EXPECT_EQ (ticked, (std::vector<int> { 1, 101, 301 }));
}

TEST (BeatChanceMenu, ChoosingAnItemStoresItsValueAndTellsTheHost)
{
    struct Case
    {
        int item;
        float probability, ratchet;
    };

    const Case cases[] = {
        { 4, 0.5f, 1.0f }, { 7, 0.1f, 1.0f }, { 1, 1.0f, 1.0f }, { 5, 0.33f, 1.0f },
        { 108, 1.0f, 8.0f }, { 102, 1.0f, 2.0f }, { 101, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        RowFixture f;
        f.beat (2).chanceMenuItemChosen (c.item);
        dispatchPendingMessages();

        EXPECT_FLOAT_EQ (f.live (ParameterIds::probability (0, 2)), c.probability);
        EXPECT_EQ (f.live (ParameterIds::ratchet (0, 2)), c.ratchet);
        EXPECT_EQ (f.live (ParameterIds::beatOnOff (0, 2)), 1.0f);   // the on/off state is left alone

        // A changed value is one gesture; choosing the value the beat has changes nothing.
        const auto changed = c.probability != 1.0f || c.ratchet != 1.0f;
        EXPECT_EQ (f.host.events.size(), changed ? 3u : 0u);
    }

    // A dismissed menu (or an unknown item) changes nothing and tells the host nothing.
    RowFixture f;
    for (auto item : { 0, 8, 100, 109 })
        f.beat (2).chanceMenuItemChosen (item);
    dispatchPendingMessages();
    EXPECT_EQ (f.live (ParameterIds::probability (0, 2)), 1.0f);
    EXPECT_EQ (f.live (ParameterIds::ratchet (0, 2)), 1.0f);
    EXPECT_TRUE (f.host.events.empty());
}

// A length is one step and one gesture per parameter it changes; chosen while the row plays
// its own note length, it switches the row to its beats' lengths in that same step, which an
// undo takes back whole.
TEST (BeatChanceMenu, ChoosingALengthSwitchesTheRowToItsBeatsLengthsInTheSameStep)
{
    struct Case
    {
        const char* name;
        bool switchOn;
        int item;
        float length;
        size_t gestures;
    };

    const Case cases[] = {
        { "switch off, a new length", false, 205, 0.75f, 2 },
        { "switch off, the stored length: only the switch", false, 203, 0.4f, 1 },
        { "switch on, a new length", true, 201, 0.1f, 1 },
        { "switch on, the whole step", true, 207, 1.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RowFixture f;
        f.setLive (ParameterIds::lengthPerBeat (0), c.switchOn ? 1.0f : 0.0f);
        const auto before = f.allLive();

        f.beat (2).chanceMenuItemChosen (c.item);
        dispatchPendingMessages();

        EXPECT_FLOAT_EQ (f.live (ParameterIds::userSetBeatLength (0, 2)), c.length);
        EXPECT_EQ (f.live (ParameterIds::lengthPerBeat (0)), 1.0f);
        EXPECT_EQ (f.live (ParameterIds::userSetBeatLength (0, 1)), 0.4f);   // the other beats keep theirs

        auto& history = f.processor->getEditing().getHistory();
        EXPECT_EQ (history.getNumUndoSteps(), 1u);
        EXPECT_EQ (history.getUndoName(), "beat length");

        // One gesture on each changed parameter, all begun before the first change.
        ASSERT_EQ (f.host.events.size(), 3 * c.gestures);
        for (size_t i = 0; i < c.gestures; ++i)
        {
            EXPECT_EQ (f.host.events[i].kind, HostRecorder::Event::begin);
            EXPECT_EQ (f.host.events[c.gestures + i].kind, HostRecorder::Event::change);
            EXPECT_EQ (f.host.events[2 * c.gestures + i].kind, HostRecorder::Event::end);
        }

        ASSERT_TRUE (history.undo());
        EXPECT_EQ (f.allLive(), before);
    }
}

TEST (BeatChanceMenu, ChoosingAConditionStoresItAsOneStep)
{
    for (int condition = 0; condition < BeatConditions::count; ++condition)
    {
        SCOPED_TRACE (condition);
        RowFixture f;
        f.setLive (ParameterIds::condition (0, 4), 1.0f);
        f.beat (4).chanceMenuItemChosen (BeatButton::firstConditionItem + condition);
        dispatchPendingMessages();

        EXPECT_EQ (f.live (ParameterIds::condition (0, 4)), (float) condition);
        EXPECT_EQ (f.live (ParameterIds::condition (0, 3)), 0.0f);
        EXPECT_EQ (f.processor->getEditing().getHistory().getNumUndoSteps(), condition == 1 ? 0u : 1u);
        EXPECT_EQ (f.host.events.size(), condition == 1 ? 0u : 3u);
    }

    // Items past the lists change nothing.
    RowFixture f;
    for (auto item : { 200, 208, 300, 310 })
        f.beat (2).chanceMenuItemChosen (item);
    dispatchPendingMessages();
    EXPECT_TRUE (f.host.events.empty());
    EXPECT_EQ (f.processor->getEditing().getHistory().getNumUndoSteps(), 0u);
}

// Shows the real pop-up, so it needs a display (the window check script runs it under Xvfb).
TEST (BeatChanceMenu, RightClickOpensTheMenuAndNeverToggles)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    RowFixture f;
    f.snapshot();
    auto& button = f.beat (1);
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 20.0f }, mods,
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button,
                                  juce::Time::getCurrentTime(), { 20.0f, 20.0f }, juce::Time::getCurrentTime(), 1, false);
    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();
    button.mouseDown (press);
    static_cast<juce::Component&> (button).mouseUp (press);

    EXPECT_TRUE (dispatchMessagesUntil ([&] { return desktop.getNumComponents() > windowsBefore; }));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (dispatchMessagesUntil ([&] { return desktop.getNumComponents() == windowsBefore; }));
    EXPECT_EQ (f.live (ParameterIds::beatOnOff (0, 1)), 1.0f);
}
