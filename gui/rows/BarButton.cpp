#include "BarButton.h"

#include "pattern/ParameterIds.h"

BarButton::BarButton (std::shared_ptr<juce::AudioProcessorValueTreeState> state, PatternEdits& patternEdits, int r, int b, int k)
    : padButton (*state, patternEdits, "bar", ParameterIds::barOnOff (r, b, k), ParameterIds::barVelocity (r, b, k))
{
}

void BarButton::click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition)
{
    if (modifiers.isShiftDown())
        setVelocityAt (mousePosition().y);
    else
        toggleOnOff();
}

void BarButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintPad (g, highlighted, down, nullptr);
}
