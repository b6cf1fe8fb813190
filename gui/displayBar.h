#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The preset-name display of the menu bar. The name lives in the parameter tree (the first
// property name of its child 0), so the display reads it at every paint.
class displayBar : public juce::Component,
                   public juce::Label::Listener
{
public:
    explicit displayBar (std::shared_ptr<juce::AudioProcessorValueTreeState> state);
    ~displayBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged (juce::Label*) override;

private:
    juce::String currentPresetName() const;

    std::shared_ptr<juce::AudioProcessorValueTreeState> parameterTree;
    juce::Label nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (displayBar)
};
