/*
 * Moves a row's beats per bar between the label's text and the parameter's raw value. An entry is
 * stored first and then read back for display, so the label shows the legal value.
 */
#include "beatsPerBarLabel.h"

#include "engine/ParameterIds.h"
#include "plugin/PluginProcessor.h"

beatsPerBarLabel::beatsPerBarLabel (juce::AudioProcessorValueTreeState& s, int r)
    : selectorLabel (s, ParameterIds::selectedNumberOfBeats (r)),
      selectedNumberOfBeatsValue (s.getRawParameterValue (parameterId)),
      range (s.getParameterRange (parameterId)),
      processor (dynamic_cast<OstinalAudioProcessor*> (&s.processor))
{
    jassert (selectedNumberOfBeatsValue != nullptr);
    showLiveValue();
}

void beatsPerBarLabel::showLiveValue()
{
    showValue (selectedNumberOfBeatsValue->load());
}

void beatsPerBarLabel::textWasEdited()
{
    // With half steps from 1 to 32, an entry of 3.3 is stored as 3.5 and 40 as 32.
    selectedNumberOfBeatsValue->store (range.snapToLegalValue (parseEntry (getText())));
    showLiveValue();

    if (processor != nullptr)
        processor->stateEditedByUser();
}
