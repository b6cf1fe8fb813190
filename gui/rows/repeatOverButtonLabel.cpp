/*
 * Turns typed text into a whole bar count, rewriting the label before storing the edit, so typing
 * "40" both shows and stores 32.
 */
#include "repeatOverButtonLabel.h"

#include "pattern/ParameterIds.h"

repeatOverButtonLabel::repeatOverButtonLabel (EditorFeed& feed, int r)
    : selectorLabel (feed, ParameterIds::rowBarsToRepeatOver (r)),
      edits (feed)
{
    setText (juce::String (static_cast<int> (liveValue.load())), juce::dontSendNotification);
}

void repeatOverButtonLabel::textWasEdited()
{
    const auto bars = juce::roundToInt (parseEntry (getText()));
    setText (juce::String (bars), juce::dontSendNotification);
    edits.apply ("repeat over", { { parameterId, static_cast<float> (bars) } });
}
