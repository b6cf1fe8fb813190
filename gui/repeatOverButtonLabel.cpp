/*
 * Passes a typed bar count through the hidden slider to the parameter: the entry is parsed,
 * rounded, shown again and then set on the slider.
 */
#include "repeatOverButtonLabel.h"

#include "engine/ParameterIds.h"

repeatOverButtonLabel::repeatOverButtonLabel (juce::AudioProcessorValueTreeState& s, int r)
    : selectorLabel (s, ParameterIds::rowBarsToRepeatOver (r)),
      attachment (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (s, parameterId, valueHolder))
{
    setText (juce::String (static_cast<int> (s.getRawParameterValue (parameterId)->load())), juce::dontSendNotification);
}

void repeatOverButtonLabel::textWasEdited()
{
    const auto bars = juce::roundToInt (parseEntry (getText()));
    // Puts the rounded number back in the label, so an entry parsed as 2.6 reads 3.
    setText (juce::String (bars), juce::dontSendNotification);
    valueHolder.setValue (bars, juce::sendNotificationAsync);
}
