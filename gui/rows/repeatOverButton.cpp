#include "repeatOverButton.h"

#include "RowCaptions.h"
#include "beatsPerBar.h"

repeatOverButton::repeatOverButton (std::shared_ptr<juce::AudioProcessorValueTreeState> state, PatternEdits& edits, int r)
    : label (*state, edits, r)
{
    addAndMakeVisible (label);
}

void repeatOverButton::paint (juce::Graphics& g)
{
    beatsPerBar::paintSelector (g, RowCaptions::repeatOver(), RowCaptions::repeatOverShadow());
}

void repeatOverButton::resized()
{
    label.setBounds (beatsPerBar::labelBounds());
}
