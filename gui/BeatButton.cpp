/*
 * Turns a click on a beat into at most one edit, chosen by the modifier keys: velocity from the
 * height, swing from the horizontal position, or on/off. The swing lives in the shared parameter
 * state, which painting is handed as well, so the button keeps no copy of its own.
 */
#include "BeatButton.h"

#include "engine/ParameterIds.h"

BeatButton::BeatButton (std::shared_ptr<juce::AudioProcessorValueTreeState> state, int r, int b)
    : padButton (*state, ParameterIds::beatOnOff (r, b), ParameterIds::velocity (r, b)),
      swingValue (state->getRawParameterValue (ParameterIds::userSetSwing (r, b)))
{
    jassert (swingValue != nullptr);
    setName (juce::String (b));
}

std::optional<float> BeatButton::swingAt (int x, int width)
{
    // A fraction of 0.75 gives a swing of 0.5; without a fraction there is no swing, and the click
    // changes nothing.
    if (const auto fraction = fractionAlong (x, width))
        return 2.0f * (*fraction - 0.5f);

    return std::nullopt;
}

void BeatButton::click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition)
{
    if (modifiers.isShiftDown())
    {
        setVelocityAt (mousePosition().y);
    }
    else if (modifiers.isAltDown())
    {
        // The row listens to this button and opens the beat's bar strip.
    }
    else if (modifiers.isCtrlDown())
    {
        if (const auto swing = swingAt (mousePosition().x, getWidth()))
        {
            // A plain store into the live value notifies nobody, so the host is told afterwards.
            swingValue->store (*swing);
            tellHostOfEdit();
        }
    }
    else
    {
        toggleOnOff();
    }
}

void BeatButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintPad (g, highlighted, down, swingValue);
}
