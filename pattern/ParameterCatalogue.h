#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// One parameter family: display name (also the unit label), range, default and flags.
// Instances of a family differ only by ID and, for the rows' notes, default.
struct ParameterFamily
{
    const char* name;
    float start, end, step, defaultValue;
    bool automatable, discrete, boolean;
};

namespace ParameterCatalogue
{
    // Calls visit for every parameter of the plug-in, in its fixed order (hosts address
    // parameters by index, so new ones are only ever appended), with its family and default.
    void forEach (const std::function<void (const juce::String& id, const ParameterFamily& family, float defaultValue)>& visit);
}
