#pragma once

#include "PaletteMenuLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The "file" button of the menu bar. A click opens a pop-up ("new beat", "load beat",
// "export midi", "new seed" and the "factory patterns" submenu); the chosen item is stamped
// into the component ID ("new", "load", "export", "newseed", "factory:" and the pattern's
// name) and the button's listeners are called again, so the processor's buttonClicked
// carries the action out.
//
// The pop-up runs asynchronously: a modal loop inside a plug-in window can hang hosts. So a
// click goes through two dispatches: the click itself, which leaves the ID empty (no file
// action), and, once an item is chosen, a second click dispatch carrying the choice.
class menuButton : public juce::Button
{
public:
    enum MenuItem
    {
        newItem = 1,
        loadItem = 2,
        exportItem = 3,
        newSeedItem = 4,
        firstFactoryItem = 100   // then one item per factory pattern, in menu order
    };

    menuButton();
    ~menuButton() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys&) override;
    void paintButton (juce::Graphics&, bool, bool) override;

    // The pop-up's result callback (0: dismissed without a choice). Runs on the message thread.
    void menuItemChosen (int itemId);

private:
    PaletteMenuLook menuLook;

    // Non-empty only while a chosen action is being dispatched to the listeners.
    juce::String chosenAction;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (menuButton)
};
