/*
 * Answers tempo, duration and position queries by cutting the map into segments of one constant
 * tempo or one linear ramp. segmentAt picks the segment that holds a position; secondsBetween and
 * quarterAfter walk from one segment's end into the next, adding up or using up time with the
 * closed formulas of Segment.
 */
#include "TempoMap.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
}

double TempoMap::Segment::bpmAt (double q) const
{
    // The segment before the first point starts at -infinity, where interpolating would give NaN;
    // its two tempos are equal, so it returns here.
    if (startBpm == endBpm || ! std::isfinite (end))
        return startBpm;

    return startBpm + (endBpm - startBpm) * (q - start) / (end - start);
}

double TempoMap::Segment::seconds (double from, double to) const
{
    const auto a = bpmAt (from);
    const auto b = bpmAt (to);

    // A constant tempo has slope 0, and 60 / 0 x ln (1) would be NaN.
    if (a == b)
        return (to - from) * 60.0 / a;

    // d seconds = 60 / bpm (q) dq with bpm linear in q: 60 / slope x ln (bpm (to) / bpm (from)).
    const auto slope = (endBpm - startBpm) / (end - start);
    return 60.0 / slope * std::log (b / a);
}

double TempoMap::Segment::quarterAfter (double from, double s) const
{
    const auto a = bpmAt (from);

    if (startBpm == endBpm || ! std::isfinite (end))
        return from + s * a / 60.0;

    const auto slope = (endBpm - startBpm) / (end - start);
    // Inverts seconds(): on a ramp from 60 to 120 BPM over 4 quarters the slope is 15, and 2.773 s
    // give 60 x (2 - 1) / 15 = 4 quarters.
    return from + a * std::expm1 (slope * s / 60.0) / slope;
}

TempoMap::Segment TempoMap::segmentAt (double quarter) const
{
    Segment segment { -infinity, steps.empty() ? infinity : steps.front().quarter, initialBpm, initialBpm };

    for (size_t i = 0; i < steps.size(); ++i)
    {
        // A point at exactly this quarter passes, so a walk that jumps to a segment's end enters
        // the next segment instead of looping.
        if (steps[i].quarter > quarter)
            break;

        const auto hasNext = i + 1 < steps.size();
        segment.start = steps[i].quarter;
        segment.end = hasNext ? steps[i + 1].quarter : infinity;
        segment.startBpm = steps[i].bpm;
        segment.endBpm = steps[i].ramped && hasNext ? steps[i + 1].bpm : steps[i].bpm;
    }

    return segment;
}

double TempoMap::bpmAt (double quarter) const
{
    return segmentAt (quarter).bpmAt (quarter);
}

double TempoMap::secondsBetween (double from, double to) const
{
    if (to < from)
        return -secondsBetween (to, from);

    auto seconds = 0.0;
    auto position = from;

    for (;;)
    {
        const auto segment = segmentAt (position);

        if (to <= segment.end)
            return seconds + segment.seconds (position, to);

        seconds += segment.seconds (position, segment.end);
        position = segment.end;
    }
}

double TempoMap::quarterAfter (double from, double seconds) const
{
    auto position = from;
    auto left = seconds;

    for (;;)
    {
        const auto segment = segmentAt (position);

        if (! std::isfinite (segment.end))
            return segment.quarterAfter (position, left);

        const auto stretch = segment.seconds (position, segment.end);

        if (stretch > left)
            return segment.quarterAfter (position, left);

        left -= stretch;
        position = segment.end;
    }
}
