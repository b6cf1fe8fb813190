/*
 * Builds the file menu afresh at each click and turns the chosen item's ID into a call on the
 * session's file actions, history or zoom. makeMenu and menuItemChosen have to agree on the IDs:
 * fixed items have their own numbers, while patterns and zooms are numbered from a base plus their
 * list index. `menuOpen` is passed along with the result callback and tells the destructor whether
 * a menu needs closing.
 */
#include "menuButton.h"

#include "MenuBarButtonFace.h"
#include "gui/controls/AsyncPopupMenu.h"
#include "processor/EditorZoom.h"
#include "processor/FactoryPatterns.h"
#include "editing/EditingSession.h"

#include <iterator>

menuButton::menuButton (EditingSession& e)
    : juce::Button (juce::String()),
      editing (e)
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

juce::PopupMenu menuButton::makeMenu()
{
    juce::PopupMenu menu;
    // Whether undo and redo are enabled is settled here, as the menu is built, so a menu has to be
    // made anew for each opening.
    menu.addItem (undoItem, "undo", editing.getHistory().canUndo());
    menu.addItem (redoItem, "redo", editing.getHistory().canRedo());
    menu.addSeparator();
    menu.addItem (newItem, "new beat");
    menu.addItem (loadItem, "load beat");
    menu.addItem (exportItem, "export midi");
    menu.addItem (newSeedItem, "new seed");

    juce::PopupMenu factory;
    const auto patterns = FactoryPatterns::names();
    for (int i = 0; i < patterns.size(); ++i)
        factory.addItem (firstFactoryItem + i, FactoryPatterns::displayName (patterns[i]));
    menu.addSubMenu ("factory patterns", factory);

    juce::PopupMenu zoom;
    const auto shown = editing.getZoom();
    for (int i = 0; i < (int) std::size (EditorZoom::choices); ++i)
        zoom.addItem (firstZoomItem + i, juce::String (EditorZoom::choices[i]) + " %", true, EditorZoom::choices[i] == shown);
    menu.addSubMenu ("zoom", zoom);
    menu.addSeparator();
    menu.addItem (controlKeysItem, "play from keys...");
    menu.setLookAndFeel (&menuLook);
    return menu;
}

void menuButton::clicked (const juce::ModifierKeys&)
{
    // The mouse position, set after the target, places the menu.
    AsyncPopupMenu::show (makeMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                          *this, &menuButton::menuOpen, &menuButton::menuItemChosen);
}

void menuButton::menuItemChosen (int itemId)
{
    auto& fileActions = editing.getFileActions();
    auto& history = editing.getHistory();

    switch (itemId)
    {
        case newItem:     fileActions.newPattern(); break;
        case loadItem:    fileActions.load(); break;
        case exportItem:  fileActions.exportMidi(); break;
        case newSeedItem: fileActions.newSeed(); break;
        case undoItem:    history.undo(); break;
        case redoItem:    history.redo(); break;
        case controlKeysItem:
            if (onShowControlKeys)
                onShowControlKeys();
            break;
        default:
        {
            // Zooms are tested first because their IDs lie above the factory base too: 202 is zoom
            // index 2, but would also give pattern index 102. This holds as long as there are at
            // most 100 patterns.
            if (const auto zoom = itemId - firstZoomItem; zoom >= 0 && zoom < (int) std::size (EditorZoom::choices))
            {
                editing.chooseZoom (EditorZoom::choices[zoom]);
                break;
            }

            // The names are read again, so their order must match the one the menu was built from:
            // 103 loads patterns[3]. A dismissed menu gives 0, thus index -100, and nothing
            // happens.
            const auto patterns = FactoryPatterns::names();
            const auto index = itemId - firstFactoryItem;

            if (index >= 0 && index < patterns.size())
                fileActions.loadFactoryPattern (patterns[index]);

            break;
        }
    }
}

// Empty because paint() is overridden and draws the whole face; the base class still demands this
// method.
void menuButton::paintButton (juce::Graphics&, bool, bool)
{
}
