#include "StateInvariants.h"

#include <cmath>
#include <cstdlib>

void checkStateInvariants (OstinalAudioProcessor& processor)
{
    auto& parameters = *processor.getParameterTree();

    for (const auto& id : processor.getParameterIdList())
    {
        const auto value = parameters.getRawParameterValue (id)->load();
        const auto& range = parameters.getParameterRange (id);

        if (! std::isfinite (value) || value < range.start || value > range.end)
            std::abort();
    }

    if (! parameters.state.getChild (0).hasType ("nameTree"))
        std::abort();
}
