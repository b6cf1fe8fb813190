#include "menuButton.h"

#include "MenuBarButtonFace.h"
#include "plugin/FactoryPatterns.h"
#include "plugin/PluginProcessor.h"

#include <utility>

menuButton::menuButton()
    : juce::Button (juce::String())
{
}

menuButton::~menuButton()
{
    // The host closed the editor while the menu was open: close the menu too (it uses this
    // button's look). Its result then reaches nobody.
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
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
    menu.addItem (newSeedItem, "new seed");

    juce::PopupMenu factory;
    const auto patterns = FactoryPatterns::names();
    for (int i = 0; i < patterns.size(); ++i)
        factory.addItem (firstFactoryItem + i, FactoryPatterns::displayName (patterns[i]));
    menu.addSubMenu ("factory patterns", factory);
    menu.setLookAndFeel (&menuLook);

    // The mouse position, set after the target, places the menu.
    menuOpen = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [safeThis = juce::Component::SafePointer<menuButton> (this)] (int itemId)
                        {
                            if (safeThis == nullptr)
                                return;

                            safeThis->menuOpen = false;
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
        case newSeedItem: chosenAction = "newseed"; break;
        default:
        {
            const auto patterns = FactoryPatterns::names();
            const auto index = itemId - firstFactoryItem;

            if (index < 0 || index >= patterns.size())
            {
                setComponentID ({});
                return;
            }

            chosenAction = OstinalAudioProcessor::factoryActionPrefix + patterns[index];
            break;
        }
    }

    // The framework's own click dispatch: clicked() takes the chosen action into the
    // component ID, then every listener's buttonClicked and onClick run.
    juce::Button::internalClickCallback (juce::ModifierKeys::currentModifiers);
}

void menuButton::paintButton (juce::Graphics&, bool, bool)
{
}
