#pragma once

#include "EditorTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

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

    // Puts the editor on the screen at its top left, in front, and waits while it opens and paints.
    inline void showAtTopLeft (juce::Component& editor)
    {
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.toFront (true);
        EditorTestSupport::pumpMessagesUntil ([] { return false; }, std::chrono::milliseconds (1000));
    }

    inline void moveTo (juce::Point<int> onScreen)
    {
        xdotool ({ "mousemove", juce::String (onScreen.x), juce::String (onScreen.y) });
    }

    // Clicks the middle of `target`, a component of the window `editor`; button 1 is the left
    // button, 3 the right.
    inline void clickAt (juce::Component& editor, juce::Component& target, int button = 1)
    {
        const auto onScreen = editor.localPointToGlobal (editor.getLocalArea (&target, target.getLocalBounds()).getCentre());
        xdotool ({ "mousemove", juce::String (onScreen.x), juce::String (onScreen.y), "click", juce::String (button) });
    }

    // The screen area of the open pop-up menus' item titled `text`; of several, the one most to
    // the right (the later column).
    inline std::optional<juce::Rectangle<int>> menuItemOnScreen (const juce::String& text)
    {
        std::optional<juce::Rectangle<int>> found;
        std::function<void (juce::Component&)> search = [&] (juce::Component& c)
        {
            if (auto* handler = c.getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                    if (! found.has_value() || c.getScreenX() > found->getX())
                        found = c.getScreenBounds();

            for (auto* child : c.getChildren())
                search (*child);
        };

        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            search (*desktop.getComponent (i));

        return found;
    }
}
