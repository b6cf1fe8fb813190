#pragma once

#include "displayBar.h"
#include "menuButton.h"
#include "saveAsButton.h"

// The strip at the top of the editor: the preset name, the "file" button and the
// "save as..." button on a translucent pink plate.
class menuBar : public juce::Component
{
public:
    // showControlKeys: what the file menu's "play from keys..." does.
    menuBar (EditingSession& editing, EditorFeed& feed, std::function<juce::String()> presetName, std::function<void()> showControlKeys);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    menuButton fileButton;
    saveAsButton saveButton;
    displayBar nameDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (menuBar)
};
