#pragma once

#include "selectorLabel.h"

// The row's bar count barsToRepeatOver{r}, typed by the user and set through a slider
// attachment, so the host hears of it inside a gesture. The slider is
// never shown: it only carries the value between the label and the parameter.
class repeatOverButtonLabel : public selectorLabel
{
public:
    repeatOverButtonLabel (juce::AudioProcessorValueTreeState& state, int rhythmIndex);

    juce::Slider valueHolder;

private:
    // Stores the nearest whole number (halves to the even one, 2.5 to 2) from 1 to 32.
    void textWasEdited() override;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};
