#include "RowFixture.h"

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

TEST (BeatChanceMenu, OffersTheProbabilitiesAndRatchetsWithTheCurrentOnesTicked)
{
    RowFixture f;
    f.setLive (ParameterIds::probability (0, 3), 0.33f);
    f.setLive (ParameterIds::ratchet (0, 3), 6.0f);

    const std::vector<MenuItem> expected {
        { 1, "100 %", false }, { 2, "90 %", false }, { 3, "75 %", false }, { 4, "50 %", false },
        { 5, "33 %", true }, { 6, "25 %", false }, { 7, "10 %", false },
        { 101, "1", false }, { 102, "2", false }, { 103, "3", false }, { 104, "4", false },
        { 105, "5", false }, { 106, "6", true }, { 107, "7", false }, { 108, "8", false },
    };

    EXPECT_EQ (itemsOf (f.beat (3).makeChanceMenu()), expected);

    // The defaults of a fresh beat.
    const auto fresh = itemsOf (f.beat (1).makeChanceMenu());
    EXPECT_TRUE (fresh[0].ticked);
    EXPECT_TRUE (fresh[7].ticked);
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
