/*
 * Keeps one lasting processor for the fuzz targets and, after an input, aborts if a parameter or
 * the state tree is out of order.
 */
#include "StateInvariants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

void checkStateInvariants (OstinalAudioProcessor& processor)
{
    for (const auto& [parameter, liveValue] : processor.getInstanceParameters())
    {
        const auto value = liveValue->load();
        const auto& range = parameter->getNormalisableRange();

        // The finite check is needed because NaN makes both range comparisons false.
        if (! std::isfinite (value) || value < range.start || value > range.end)
            std::abort();
    }

    if (! processor.getParameterTree()->state.getChild (0).hasType ("nameTree"))
        std::abort();
}

OstinalAudioProcessor& fuzzedProcessor()
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new OstinalAudioProcessor();
    juce::ignoreUnused (framework);
    return *processor;
}
