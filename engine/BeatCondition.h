#pragma once

#include <cstdint>

// What decides whether a beat plays, before its bar cycle and its draw.
enum class BeatCondition : std::uint8_t
{
    always = 0,
    fill,          // only while fill is on
    notFill,
    first,         // only in the first bar of a run (the bar playback starts or lands in)
    notFirst,
    previous,      // when the row's last beat with a condition from here on played
    notPrevious,
    neighbour,     // when the row above's last decided beat played
    notNeighbour
};

// Where a beat is decided: what its condition looks at. "Played" means decided to sound: a beat
// that is on, whose condition held, whose bar of its cycle is on and whose draw succeeded.
struct ConditionContext
{
    bool fill = false;
    bool firstBar = false;
    bool previousPlayed = false;    // the row's chain of beats with a previous/neighbour condition
    bool neighbourPlayed = false;   // the row above's last decision; false for the first row
};

namespace BeatConditions
{
    constexpr int count = 9;

    // A stored value as a condition: a whole number of 0 to 8 (rounded to nearest), anything
    // else always.
    BeatCondition of (float stored) noexcept;

    bool holds (BeatCondition condition, const ConditionContext& context) noexcept;

    // Whether the beat's outcome carries the row's previous chain on (the conditions from
    // "previous" on).
    constexpr bool joinsChain (BeatCondition condition) noexcept { return condition >= BeatCondition::previous; }

    // The condition's name ("not fill"), and the short mark a beat with it shows ("!F").
    const char* nameOf (BeatCondition condition) noexcept;
    const char* markOf (BeatCondition condition) noexcept;
}
