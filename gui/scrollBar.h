#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A pink scroll thumb that is built and sized by mainFrame but never added to the tree, so it
// is never seen (nothing in the editor scrolls): it reads no parameter and handles no mouse
// input.
class scrollBar : public juce::Component
{
public:
    explicit scrollBar (std::shared_ptr<juce::AudioProcessorValueTreeState>);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (scrollBar)
};
