#pragma once

#include "ControlKeysPanel.h"
#include "mainFrame.h"
#include "gui/menus/menuBar.h"
#include "editing/EditingSession.h"

#include <atomic>
#include <memory>

// The editor's background, holding the menu and the rows (EditorRoot holds it and the rest of
// what the editor shows): it paints the window art and, after the processor has replaced the
// whole state (loadSaveState raised) or an undo or redo has changed the pattern, refreshes
// the labels that no attachment keeps up to date. The control keys' panel ("play from
// keys..." in the file menu) is its child only while shown, over the rows below the file
// button.
class pluginBounds : public juce::Component,
                     public juce::AudioProcessorValueTreeState::Listener,
                     private EditHistory::Listener,
                     private juce::AsyncUpdater
{
public:
    pluginBounds (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state, EditingSession& editing,
                  std::function<juce::String()> presetName);
    ~pluginBounds() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows where playback is in the rows (the editor's timer calls this).
    void showPlayhead (const PlayheadState& playhead) { frame.showPlayhead (playhead); }

    // Shows the control keys' panel (again, if it is shown) and hides it.
    void showControlKeys();
    void hideControlKeys();
    bool isShowingControlKeys() const noexcept { return controlKeys.getParentComponent() == this; }
    ControlKeysPanel& getControlKeysPanel() noexcept { return controlKeys; }

    // Called on whichever thread changed loadSaveState: the host's state-restoring thread
    // or the message thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    void handleAsyncUpdate() override;
    void refreshAfterStateReload();
    void patternRestoredFromHistory() override;

    // The tree outlives this component (the editor holds it), so the listener can be
    // removed in the destructor.
    juce::AudioProcessorValueTreeState& parameterTree;
    std::atomic<float>* loadSaveStateValue;
    EditHistory& history;
    mainFrame frame;
    menuBar menu;
    ControlKeysPanel controlKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (pluginBounds)
};
