#pragma once

#include "repeatOverButtonLabel.h"

// The captioned "REPEAT OVER" selector of a row, bound to barsToRepeatOver{r}. The engine
// does not read that parameter, and the row gives this selector no place, so it is built and
// connected but never seen.
class repeatOverButton : public juce::Component
{
public:
    repeatOverButton (EditorFeed& feed, int rhythmIndex);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    repeatOverButtonLabel label;
};
