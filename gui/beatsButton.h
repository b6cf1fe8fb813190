#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The tab for the beats view. It draws nothing (the row frame shows through) and switches nothing:
// a click only flips its own toggle state, which nobody reads.
class beatsButton : public juce::ToggleButton
{
public:
    explicit beatsButton (std::shared_ptr<juce::AudioProcessorValueTreeState>);

    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (beatsButton)
};
