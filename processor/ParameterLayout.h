#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ParameterLayout
{
    // Every parameter of the plug-in in its fixed order (hosts address parameters by index, so
    // new ones are only ever appended), the order of ParameterTable.
    juce::AudioProcessorValueTreeState::ParameterLayout create();
}
