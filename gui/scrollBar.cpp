/*
 * Fills one rounded pink bar at fixed coordinates, whatever size the component is given.
 */
#include "scrollBar.h"

#include "gui/controls/Palette.h"

void scrollBar::paint (juce::Graphics& g)
{
    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (juce::Rectangle<float>::leftTopRightBottom (0.0f, 59.12f, 18.0f, 148.12f), 3.42f);
}

void scrollBar::resized()
{
}
