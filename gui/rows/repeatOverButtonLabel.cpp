#include "repeatOverButtonLabel.h"

#include "pattern/ParameterIds.h"

repeatOverButtonLabel::repeatOverButtonLabel (juce::AudioProcessorValueTreeState& s, PatternEdits& e, int r)
    : selectorLabel (s, ParameterIds::rowBarsToRepeatOver (r)),
      edits (e)
{
    setText (juce::String (static_cast<int> (s.getRawParameterValue (parameterId)->load())), juce::dontSendNotification);
}

void repeatOverButtonLabel::textWasEdited()
{
    const auto bars = juce::roundToInt (parseEntry (getText()));
    setText (juce::String (bars), juce::dontSendNotification);
    edits.apply ("repeat over", { { parameterId, static_cast<float> (bars) } });
}
