#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <list>

namespace ParameterLayout
{
    // Every parameter of the plug-in in its fixed order (hosts address parameters by index, so
    // new ones are only ever appended); parameterIdList receives each ID in the same order.
    juce::AudioProcessorValueTreeState::ParameterLayout create (std::list<juce::String>& parameterIdList);
}
