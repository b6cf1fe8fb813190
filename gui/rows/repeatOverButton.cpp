/*
 * Takes its painting and its label's bounds from beatsPerBar and supplies only its own captions,
 * so layout changes there reach this selector too.
 */
#include "repeatOverButton.h"

#include "RowCaptions.h"
#include "beatsPerBar.h"

repeatOverButton::repeatOverButton (EditorFeed& feed, int r)
    : label (feed, r)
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
