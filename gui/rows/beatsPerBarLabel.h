#pragma once

#include "selectorLabel.h"

// The number of beats in a row's bar, typed by the user: selectedNumberOfBeats{r}, changed
// as one edit through the editor's history (one host gesture, one undo step).
class beatsPerBarLabel : public selectorLabel
{
public:
    beatsPerBarLabel (EditorFeed& feed, int rhythmIndex);

private:
    // Stores the entry as a legal value of the parameter, the nearest half step from 1 to 32,
    // which is what a restore of the saved state would make of it, as one edit, and shows
    // what was stored.
    void textWasEdited() override;

    const juce::NormalisableRange<float> range;
    PatternEdits& edits;
};
