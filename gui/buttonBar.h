#pragma once

#include "beatsButton.h"
#include "humanisationButton.h"

// The 20-px tab strip at the left edge of the row area.
class buttonBar : public juce::Component
{
public:
    explicit buttonBar (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state);

    void resized() override;

private:
    humanisationButton humanisationTab;
    beatsButton beatsTab;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (buttonBar)
};
