/*
 * Draws the shared menu-bar face in paint(), which leaves paintButton with nothing to do.
 */
#include "saveAsButton.h"

#include "MenuBarButtonFace.h"

saveAsButton::saveAsButton()
    : juce::Button (juce::String())
{
}

void saveAsButton::paint (juce::Graphics& g)
{
    paintMenuBarButtonFace (g, "save as...", 14.12f);
}

void saveAsButton::resized()
{
}

void saveAsButton::paintButton (juce::Graphics&, bool, bool)
{
}
