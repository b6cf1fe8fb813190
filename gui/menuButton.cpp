#include "menuButton.h"

#include "MenuBarButtonFace.h"
#include "Palette.h"

#include <utility>

menuButton::menuButton()
    : juce::Button (juce::String())
{
    menuLook.setColour (juce::PopupMenu::backgroundColourId, Palette::plum);
    menuLook.setColour (juce::PopupMenu::headerTextColourId, Palette::pink);
    menuLook.setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::plum);
    menuLook.setColour (juce::PopupMenu::highlightedTextColourId, Palette::rose);
    menuLook.setColour (juce::PopupMenu::textColourId, Palette::pink);
}

void menuButton::paint (juce::Graphics& g)
{
    paintMenuBarButtonFace (g, "file", 16.12f);
}

void menuButton::resized()
{
}

void menuButton::clicked (const juce::ModifierKeys&)
{
    if (chosenAction.isNotEmpty())
    {
        setComponentID (std::exchange (chosenAction, juce::String()));
        return;
    }

    // The user's click: no action yet, whatever an earlier click chose.
    setComponentID ({});

    juce::PopupMenu menu;
    menu.addItem (newItem, "new beat");
    menu.addItem (loadItem, "load beat");
    menu.addItem (exportItem, "export midi");
    menu.setLookAndFeel (&menuLook);

    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [safeThis = juce::Component::SafePointer<menuButton> (this)] (int itemId)
                        {
                            // The editor may have closed while the menu was open.
                            if (safeThis != nullptr)
                                safeThis->menuItemChosen (itemId);
                        });
}

void menuButton::menuItemChosen (int itemId)
{
    switch (itemId)
    {
        case newItem:    chosenAction = "new"; break;
        case loadItem:   chosenAction = "load"; break;
        case exportItem: chosenAction = "export"; break;
        default:         setComponentID ({}); return;
    }

    // The framework's own click dispatch: clicked() takes the chosen action into the
    // component ID, then every listener's buttonClicked and onClick run.
    juce::Button::internalClickCallback (juce::ModifierKeys::currentModifiers);
}

void menuButton::paintButton (juce::Graphics&, bool, bool)
{
}
