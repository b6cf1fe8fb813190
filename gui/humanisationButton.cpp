/*
 * Leaves the tab's area unpainted and ignores the state it is handed.
 */
#include "humanisationButton.h"

humanisationButton::humanisationButton (std::shared_ptr<juce::AudioProcessorValueTreeState>)
    : juce::ToggleButton (juce::String())
{
}

void humanisationButton::paintButton (juce::Graphics&, bool, bool)
{
}
