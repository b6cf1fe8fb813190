/*
 * Clicks still reach this button although its paintButton() draws nothing.
 */
#include "blankButton.h"

blankButton::blankButton (const juce::String& name)
    : juce::Button (name)
{
}

void blankButton::paintButton (juce::Graphics&, bool, bool)
{
}
