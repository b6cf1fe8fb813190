#pragma once

#include "selectorLabel.h"

// The row's bar count barsToRepeatOver{r}, typed by the user and changed as one edit through
// the editor's history (one host gesture, one undo step).
class repeatOverButtonLabel : public selectorLabel
{
public:
    repeatOverButtonLabel (EditorFeed& feed, int rhythmIndex);

private:
    // Stores the nearest whole number (halves to the even one, 2.5 to 2) from 1 to 32.
    void textWasEdited() override;

    PatternEdits& edits;
};
