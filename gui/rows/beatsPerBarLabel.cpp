#include "beatsPerBarLabel.h"

#include "pattern/ParameterIds.h"

beatsPerBarLabel::beatsPerBarLabel (juce::AudioProcessorValueTreeState& s, PatternEdits& e, int r)
    : selectorLabel (s, ParameterIds::selectedNumberOfBeats (r)),
      selectedNumberOfBeatsValue (s.getRawParameterValue (parameterId)),
      range (s.getParameterRange (parameterId)),
      edits (e)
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
    edits.apply ("beats per bar", { { parameterId, range.snapToLegalValue (parseEntry (getText())) } });
    showLiveValue();
}
