#include "TempoMap.h"

#include <algorithm>
#include <limits>

double TempoMap::bpmAt (double quarter) const
{
    auto bpm = initialBpm;

    for (const auto& step : steps)
        if (step.quarter <= quarter)
            bpm = step.bpm;

    return bpm;
}

double TempoMap::secondsBetween (double from, double to) const
{
    if (to < from)
        return -secondsBetween (to, from);

    // Over each stretch of one tempo between `from` and `to`.
    auto seconds = 0.0;
    auto position = from;
    auto bpm = bpmAt (from);

    for (const auto& step : steps)
    {
        if (step.quarter <= position)
            continue;

        if (step.quarter >= to)
            break;

        seconds += (step.quarter - position) * 60.0 / bpm;
        position = step.quarter;
        bpm = step.bpm;
    }

    return seconds + (to - position) * 60.0 / bpm;
}

double TempoMap::quarterAfter (double from, double seconds) const
{
    auto position = from;
    auto bpm = bpmAt (from);
    auto left = seconds;

    for (const auto& step : steps)
    {
        if (step.quarter <= position)
            continue;

        const auto stretch = (step.quarter - position) * 60.0 / bpm;

        if (stretch > left)
            break;

        left -= stretch;
        position = step.quarter;
        bpm = step.bpm;
    }

    return position + left * bpm / 60.0;
}
