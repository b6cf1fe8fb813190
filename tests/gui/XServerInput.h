#pragma once

#include "EditorTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

// Input through the X server, as a user's, for the tests that need a display (the display
// test script runs them under Xvfb).
namespace XServerInput
{
    inline bool isAvailable()
    {
        return std::getenv ("DISPLAY") != nullptr && juce::File ("/usr/bin/xdotool").existsAsFile();
    }

    inline void xdotool (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        auto command = arguments;
        command.insert (0, "xdotool");
        ASSERT_TRUE (process.start (command));
        process.waitForProcessToFinish (5000);
    }

    // Puts the editor on the screen at its top left, in front, and waits until its window has
    // the keyboard focus: the window manager has shown it, and a menu opened from it stays open
    // (the framework closes a menu at once while none of its windows has the focus).
    inline ::testing::AssertionResult showAtTopLeft (juce::Component& editor)
    {
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.toFront (true);
        const auto focused = [&editor]
        {
            auto* peer = editor.getPeer();
            return editor.isShowing() && peer != nullptr && peer->isFocused();
        };
        if (! EditorTestSupport::pumpMessagesUntil (focused, std::chrono::seconds (5)))
            return ::testing::AssertionFailure() << "the editor's window did not show with the focus";

        return ::testing::AssertionSuccess();
    }

    inline void moveTo (juce::Point<int> onScreen)
    {
        xdotool ({ "mousemove", juce::String (onScreen.x), juce::String (onScreen.y) });
    }

    // Clicks the middle of `target`, a component of the window `editor`, once it shows with a
    // size (some of the editor's components are laid out only as it paints); button 1 is the
    // left button, 3 the right.
    inline ::testing::AssertionResult waitUntilOnScreen (juce::Component& target)
    {
        if (EditorTestSupport::pumpMessagesUntil ([&target] { return target.isShowing() && ! target.getScreenBounds().isEmpty(); },
                                                  std::chrono::seconds (5)))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the component did not show with a size";
    }

    inline void clickAt (juce::Component& editor, juce::Component& target, int button = 1)
    {
        ASSERT_TRUE (waitUntilOnScreen (target));

        const auto centre = editor.localPointToGlobal (editor.getLocalArea (&target, target.getLocalBounds()).getCentre());
        xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y), "click", juce::String (button) });
    }

    // The open pop-up menus' item titled `text`; of several, the one most to the right (the
    // later column).
    inline juce::Component* menuItem (const juce::String& text)
    {
        juce::Component* found = nullptr;
        std::function<void (juce::Component&)> search = [&] (juce::Component& c)
        {
            if (auto* handler = c.getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                    if (found == nullptr || c.getScreenX() > found->getScreenX())
                        found = &c;

            for (auto* child : c.getChildren())
                search (*child);
        };

        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            search (*desktop.getComponent (i));

        return found;
    }

    // A menu item is highlighted (the one a release of the button would choose) while it holds
    // the accessibility focus, which its state reports as selected.
    inline bool isHighlighted (const juce::String& text)
    {
        auto* item = menuItem (text);
        return item != nullptr && item->getAccessibilityHandler()->getCurrentState().isSelected();
    }

    // The framework's pop-up menu ignores a button released within 250 ms of its window opening,
    // so that the release of the click that opened it chooses nothing. A test's click waits out
    // that guard, counted from when the test first saw the menu (which is no earlier than it
    // opened).
    constexpr auto menuIgnoresReleasesFor = std::chrono::milliseconds (300);

    // Chooses the open menus' item titled `text` as a user would, each step once the menu is in
    // the state it needs: the item shows; the pointer is moved onto it and the menu highlights it
    // (the menu takes a press only once the pointer has been over it); the menu is past its
    // guard against the opening click; the press arrives; then the button is released.
    inline ::testing::AssertionResult clickMenuItem (const juce::String& text)
    {
        using namespace std::chrono;
        using EditorTestSupport::pumpMessagesUntil;

        if (! pumpMessagesUntil ([&] { return menuItem (text) != nullptr; }, seconds (3)))
            return ::testing::AssertionFailure() << "no menu item \"" << text << "\" showed";

        const auto seen = steady_clock::now();
        moveTo (menuItem (text)->getScreenBounds().getCentre());
        if (! pumpMessagesUntil ([&] { return isHighlighted (text); }, seconds (3)))
            return ::testing::AssertionFailure() << "the menu item \"" << text << "\" was not highlighted under the pointer";

        pumpMessagesUntil ([&] { return steady_clock::now() - seen > menuIgnoresReleasesFor; }, seconds (3));

        xdotool ({ "mousedown", "1" });
        if (! pumpMessagesUntil ([] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown(); }, seconds (3)))
            return ::testing::AssertionFailure() << "the press on \"" << text << "\" did not arrive";

        xdotool ({ "mouseup", "1" });
        if (! pumpMessagesUntil ([] { return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }, seconds (3)))
            return ::testing::AssertionFailure() << "the release on \"" << text << "\" did not arrive";

        return ::testing::AssertionSuccess();
    }
}
