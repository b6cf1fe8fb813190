#pragma once

#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"

// The pattern the export benchmarks export: five rows of 32 beats, 32 bars long (a 32-bar
// cycle on one beat sets the length).
inline void setExportPattern (OstinalPlugin& plugin)
{
    auto& parameters = *plugin.getParameterTree();

    for (int r = 0; r < PatternSize::numRows; ++r)
        parameters.getRawParameterValue (ParameterIds::selectedNumberOfBeats (r))->store (32.0f);

    parameters.getRawParameterValue (ParameterIds::beatBarsToRepeatOver (0, 1))->store (32.0f);
}
