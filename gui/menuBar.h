#pragma once

#include "displayBar.h"
#include "menuButton.h"
#include "saveAsButton.h"

// The strip at the top of the editor: the preset name, the "file" button and the
// "save as..." button on a translucent pink plate. The file actions belong to the listener
// given here (the processor).
class menuBar : public juce::Component
{
public:
    menuBar (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state,
             juce::Button::Listener& fileActions);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    menuButton fileButton;
    saveAsButton saveButton;
    displayBar nameDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (menuBar)
};
