#pragma once

#include "selectorLabel.h"

class OstinalAudioProcessor;

// The number of beats in a row's bar, typed by the user and stored straight into the live
// value of selectedNumberOfBeats{r}, which the engine reads at its next block.
class beatsPerBarLabel : public selectorLabel
{
public:
    beatsPerBarLabel (juce::AudioProcessorValueTreeState& state, int rhythmIndex);

    // Shows the live value (construction, and the refresh after the whole state was replaced).
    void showLiveValue();

    std::atomic<float>* const selectedNumberOfBeatsValue;

private:
    // Stores the entry as a legal value of the parameter, the nearest half step from 1 to 32,
    // which is what a restore of the saved state would make of it, shows what was stored and
    // tells the host that the state changed.
    void textWasEdited() override;

    const juce::NormalisableRange<float> range;
    OstinalAudioProcessor* const processor;
};
