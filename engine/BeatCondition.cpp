/*
 * Turns a stored float into a condition, tests that condition against the context the caller
 * gathered, and supplies its display texts. It keeps no state, so the caller must update the
 * context between beats.
 */
#include "BeatCondition.h"

BeatCondition BeatConditions::of (float stored) noexcept
{
    // Written as a negated range test so that NaN is rejected as well, before the cast to int. The
    // accepted range runs from -0.5 up to, but not including, 8.5.
    if (! (stored >= -0.5f && stored < static_cast<float> (count) - 0.5f))
        return BeatCondition::always;

    return static_cast<BeatCondition> (static_cast<int> (stored + 0.5f));
}

bool BeatConditions::holds (BeatCondition condition, const ConditionContext& context) noexcept
{
    switch (condition)
    {
        case BeatCondition::always:       return true;
        case BeatCondition::fill:         return context.fill;
        case BeatCondition::notFill:      return ! context.fill;
        case BeatCondition::first:        return context.firstBar;
        case BeatCondition::notFirst:     return ! context.firstBar;
        case BeatCondition::previous:     return context.previousPlayed;
        case BeatCondition::notPrevious:  return ! context.previousPlayed;
        case BeatCondition::neighbour:    return context.neighbourPlayed;
        case BeatCondition::notNeighbour: return ! context.neighbourPlayed;
    }

    // Reached only by a value outside the enumerators, which then plays like always.
    return true;
}

const char* BeatConditions::nameOf (BeatCondition condition) noexcept
{
    // Indexed by the enum's number without a range check, so the order here and in marks must
    // follow BeatCondition.
    static constexpr const char* names[count] = { "always",   "fill",         "not fill",  "first",        "not first",
                                                  "previous", "not previous", "neighbour", "not neighbour" };
    return names[static_cast<int> (condition)];
}

const char* BeatConditions::markOf (BeatCondition condition) noexcept
{
    static constexpr const char* marks[count] = { "", "F", "!F", "1st", "!1st", "PRE", "!PRE", "NB", "!NB" };
    return marks[static_cast<int> (condition)];
}
