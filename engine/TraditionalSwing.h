#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The traditional swing model shared by all rows. It binds no parameter and no processing
// step consults it: the per-beat swing of the rows is the only timing change applied.
class TraditionalSwing
{
public:
    void passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree);

    bool ready = false;
    std::shared_ptr<juce::AudioProcessorValueTreeState> parameterTree;
};
