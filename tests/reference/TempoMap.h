#pragma once

#include <vector>

// A host's tempo map: a starting tempo and tempo points at musical positions (tempo maps put
// them on beats). A point at quarter q applies from q on, as a step, or ramped: its tempo then
// changes linearly in quarter notes up to the next point's (a ramp on the last point holds its
// tempo). The first tempo also holds before 0 (a count-in). Time is integrated exactly.
struct TempoMap
{
    struct Step
    {
        double quarter;
        double bpm;
        bool ramped = false;
    };

    double initialBpm = 120.0;
    std::vector<Step> steps;   // ascending quarters

    // The tempo at `quarter` (a point at that very quarter included).
    double bpmAt (double quarter) const;

    // Seconds from quarter `from` to quarter `to` (negative if `to` lies before `from`).
    double secondsBetween (double from, double to) const;

    // The quarter reached `seconds` (>= 0) after quarter `from`.
    double quarterAfter (double from, double seconds) const;

private:
    // The stretch of one tempo or one ramp that holds `quarter`: its start, its end (or
    // infinity) and its tempo at both ends.
    struct Segment
    {
        double start, end, startBpm, endBpm;

        double bpmAt (double q) const;
        double seconds (double from, double to) const;           // within the segment
        double quarterAfter (double from, double seconds) const; // within the segment
    };

    Segment segmentAt (double quarter) const;
};
