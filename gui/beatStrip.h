#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One rhythm row of the editor.
class beatStrip : public juce::Component
{
public:
    beatStrip (std::shared_ptr<juce::AudioProcessorValueTreeState> state, int rhythmIndex);

    // Sets the labels that are not bound to parameters (beats per bar, bar counts) from the
    // live values; called by the editor's background after the whole state was replaced.
    void refreshUnboundLabels();
};
