#include "StateInvariants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
    struct LiveParameter
    {
        std::atomic<float>* value;
        juce::NormalisableRange<float> range;
    };

    // Looked up once: the parameter state's lookup by ID is slow under the sanitizers.
    const std::vector<LiveParameter>& liveParametersOf (OstinalAudioProcessor& processor)
    {
        static std::vector<LiveParameter> parameters;

        if (parameters.empty())
            for (const auto& id : processor.getParameterIdList())
                parameters.push_back ({ processor.getParameterTree()->getRawParameterValue (id),
                                        processor.getParameterTree()->getParameterRange (id) });

        return parameters;
    }
}

void checkStateInvariants (OstinalAudioProcessor& processor)
{
    for (const auto& p : liveParametersOf (processor))
    {
        const auto value = p.value->load();

        if (! std::isfinite (value) || value < p.range.start || value > p.range.end)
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
