/*
 * A button with an empty name that takes the state without keeping it.
 */
#include "beatsButton.h"

beatsButton::beatsButton (std::shared_ptr<juce::AudioProcessorValueTreeState>)
    : juce::ToggleButton (juce::String())
{
}

void beatsButton::paintButton (juce::Graphics&, bool, bool)
{
}
