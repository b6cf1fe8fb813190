#pragma once

#include "Humanisation.h"

#include <cstdint>

// The push-pull wave: over its period of whole bars it moves the notes of every row behind
// the beat and back. A note is never moved earlier than its time (a block cannot send into
// the past); it is held back by between 0 and twice the depth, so the wave's middle lies one
// depth behind the grid and its two ends are a push (no delay) and a pull (twice the depth).
// The delay is a pure function of the note's musical position, so it is the same whatever
// the block size.
namespace PushPullWave
{
    // The wave from -1 (push) to 1 (pull) at a phase of 0 to 1: a sine, or a ramp rising
    // through the period; inverted, the other way round.
    double valueAt (const Humanisation& humanisation, double phase) noexcept;

    // Which bar of the wave's period bar `bar` of the run is, from 0.
    int barOfPeriod (const Humanisation& humanisation, std::int64_t bar) noexcept;

    // The phase of a position `fractionOfBar` into bar `bar` of the run.
    double phaseOf (const Humanisation& humanisation, std::int64_t bar, double fractionOfBar) noexcept;

    // Quarter notes a note is held back by, for a row whose step is `step` quarter notes: at
    // most a fifth of the step. Two beats of a row lie at least a quarter of a step apart
    // (swing moves each by an eighth of a step; a half beat's step is half long), so a held-
    // back note never reaches its row's next one.
    double delayOf (const Humanisation& humanisation, std::int64_t bar, double fractionOfBar, double step) noexcept;

    constexpr double maxDelayInSteps = 0.2;
}
