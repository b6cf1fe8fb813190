#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The one way the editor's components reach the parameters: by id, the live value the audio
// thread reads, the parameter object (for host gestures) and its range. Every id the editor
// asks for exists in the layout; asking for another is a programming error.
class EditorParameters
{
public:
    explicit EditorParameters (juce::AudioProcessorValueTreeState& parameterState) noexcept : tree (parameterState) {}

    std::atomic<float>& live (const juce::String& parameterId) const;
    juce::RangedAudioParameter& parameter (const juce::String& parameterId) const;
    juce::NormalisableRange<float> range (const juce::String& parameterId) const;

    // The tree itself, for the row tools, which edit several parameters of a row at once.
    juce::AudioProcessorValueTreeState& getTree() const noexcept { return tree; }

private:
    juce::AudioProcessorValueTreeState& tree;
};
