/*
 * Reuses padButton for one bar, giving it that bar's own on/off and velocity parameters.
 */
#include "BarButton.h"

#include "pattern/ParameterIds.h"

BarButton::BarButton (EditorFeed& feed, int r, int b, int k)
    : padButton (feed, "bar", ParameterIds::barOnOff (r, b, k), ParameterIds::barVelocity (r, b, k))
{
}

void BarButton::click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition)
{
    // The mouse position is a function, asked only when Shift makes the height matter.
    if (modifiers.isShiftDown())
        setVelocityAt (mousePosition().y);
    else
        toggleOnOff();
}

void BarButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintPad (g, highlighted, down, nullptr);
}
