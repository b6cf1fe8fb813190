/*
 * Connects a beat to its live values and steps its bar cycle. bind must run first, since the other
 * methods read through pointers that are null until then.
 */
#include "Beat.h"

#include "pattern/ParameterPositions.h"

#include <algorithm>

Beat::Beat (int rhythm, int beat)
    : rhythmIndex (rhythm), beatNumber (beat)
{
}

void Beat::bind (const LiveValues& values)
{
    const auto r = rhythmIndex;
    const auto b = beatNumber;

    beatOnOff = &values.at (ParameterPositions::beatOnOff (r, b));

    for (int j = 0; j < PatternSize::numBars; ++j)
    {
        // The arrays count bars from 0, the parameters from 1.
        barOnOff[(std::size_t) j] = &values.at (ParameterPositions::barOnOff (r, b, j + 1));
        barVelocity[(std::size_t) j] = &values.at (ParameterPositions::barVelocity (r, b, j + 1));
    }

    swing = &values.at (ParameterPositions::userSetSwing (r, b));
    velocity = &values.at (ParameterPositions::velocity (r, b));
    barsToRepeatOver = &values.at (ParameterPositions::beatBarsToRepeatOver (r, b));
    probability = &values.at (ParameterPositions::probability (r, b));
    ratchet = &values.at (ParameterPositions::ratchet (r, b));
    length = &values.at (ParameterPositions::userSetBeatLength (r, b));
    condition = &values.at (ParameterPositions::condition (r, b));
}

void Beat::advanceCycle() noexcept
{
    ++barCounter;

    // A length of 3 counts 0, 1, 2, 0. The negated test also restarts the cycle when the stored
    // length is NaN.
    if (! (static_cast<float> (barCounter) < barsToRepeatOver->load()))
        barCounter = 0;
}

int Beat::getRatchet() const noexcept
{
    const auto value = ratchet->load();
    // Capped before the cast, so huge values cannot overflow the int; NaN fails the comparison and
    // gives 1.
    return value >= 1.0f ? static_cast<int> (std::min (value, 8.0f) + 0.5f) : 1;
}
