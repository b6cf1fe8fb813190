#pragma once

#include "ControlKeysPanel.h"
#include "EditorFeed.h"
#include "mainFrame.h"
#include "gui/menus/menuBar.h"
#include "editing/EditingSession.h"

// The editor's background, holding the menu and the rows (EditorRoot holds it and the rest of
// what the editor shows): it paints the window art, and repaints everything after the whole
// state was replaced or an undo or redo changed the pattern. The control keys' panel ("play
// from keys..." in the file menu) is its child only while shown, over the rows below the file
// button.
class pluginBounds : public juce::Component
{
public:
    pluginBounds (EditorFeed& feed, EditingSession& editing, std::function<juce::String()> presetName);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows the control keys' panel (again, if it is shown) and hides it.
    void showControlKeys();
    void hideControlKeys();
    bool isShowingControlKeys() const noexcept { return controlKeys.getParentComponent() == this; }
    ControlKeysPanel& getControlKeysPanel() noexcept { return controlKeys; }

private:
    mainFrame frame;
    menuBar menu;
    ControlKeysPanel controlKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (pluginBounds)
};
