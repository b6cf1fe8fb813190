#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The tab for the humanisation view. It draws nothing (the row frame shows through) and switches nothing:
// a click only flips its own toggle state, which nobody reads.
class humanisationButton : public juce::ToggleButton
{
public:
    explicit humanisationButton (std::shared_ptr<juce::AudioProcessorValueTreeState>);

    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (humanisationButton)
};
