#pragma once

#include "gui/controls/PaletteMenuLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EditingSession;

// The "file" button of the menu bar. A click opens a pop-up ("undo" and "redo", greyed out
// when there is nothing to undo or redo, "new beat", "load beat", "export midi", "new seed",
// the "factory patterns" submenu, the "zoom" submenu with the current zoom ticked and "play
// from keys...", which shows the control keys' settings); the chosen item runs its action. The pop-up runs asynchronously: a modal loop inside a plug-in window can hang
// hosts.
class menuButton : public juce::Button
{
public:
    enum MenuItem
    {
        newItem = 1,
        loadItem = 2,
        exportItem = 3,
        newSeedItem = 4,
        undoItem = 5,
        redoItem = 6,
        controlKeysItem = 7,
        firstFactoryItem = 100,  // then one item per factory pattern, in menu order
        firstZoomItem = 200      // then one item per zoom, in EditorZoom::choices order
    };

    explicit menuButton (EditingSession& editing);
    ~menuButton() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys&) override;
    void paintButton (juce::Graphics&, bool, bool) override;

    // The pop-up as it would open now.
    juce::PopupMenu makeMenu();

    // The pop-up's result callback (0: dismissed without a choice). Runs on the message thread.
    void menuItemChosen (int itemId);

    // Called by "play from keys...".
    std::function<void()> onShowControlKeys;

private:
    EditingSession& editing;
    PaletteMenuLook menuLook;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (menuButton)
};
