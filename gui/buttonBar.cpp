#include "buttonBar.h"

buttonBar::buttonBar (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state)
    : humanisationTab (state),
      beatsTab (state)
{
    addAndMakeVisible (humanisationTab);
    addAndMakeVisible (beatsTab);
}

void buttonBar::resized()
{
    beatsTab.setBounds (0, 10, 20, 127);
    humanisationTab.setBounds (0, 140, 20, 127);
}
