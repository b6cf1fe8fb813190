#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class OstinalAudioProcessor;

class OstinalAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit OstinalAudioProcessorEditor (OstinalAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;
};
