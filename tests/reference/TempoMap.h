#pragma once

#include <vector>

// A host's tempo map: a starting tempo and tempo steps at musical positions (tempo maps put
// them on beats). A step at quarter q applies from q on; the first tempo also holds before 0
// (a count-in). Time is integrated exactly over the steps.
struct TempoMap
{
    struct Step
    {
        double quarter;
        double bpm;
    };

    double initialBpm = 120.0;
    std::vector<Step> steps;   // ascending quarters

    // The tempo in force at `quarter` (a step at that very quarter included).
    double bpmAt (double quarter) const;

    // Seconds from quarter `from` to quarter `to` (negative if `to` lies before `from`).
    double secondsBetween (double from, double to) const;

    // The quarter reached `seconds` (>= 0) after quarter `from`.
    double quarterAfter (double from, double seconds) const;
};
