#include "Beat.h"

#include "ParameterIds.h"

#include <algorithm>

Beat::Beat (int rhythm, int beat)
    : rhythmIndex (rhythm), beatNumber (beat)
{
}

void Beat::bind (const LiveValues& values)
{
    const auto r = rhythmIndex;
    const auto b = beatNumber;

    beatOnOff = values.find (ParameterIds::beatOnOff (r, b));

    for (int j = 0; j < PatternSize::numBars; ++j)
    {
        barOnOff[(std::size_t) j] = values.find (ParameterIds::barOnOff (r, b, j + 1));
        barVelocity[(std::size_t) j] = values.find (ParameterIds::barVelocity (r, b, j + 1));
    }

    swing = values.find (ParameterIds::userSetSwing (r, b));
    velocity = values.find (ParameterIds::velocity (r, b));
    barsToRepeatOver = values.find (ParameterIds::beatBarsToRepeatOver (r, b));
    probability = values.find (ParameterIds::probability (r, b));
    ratchet = values.find (ParameterIds::ratchet (r, b));
    length = values.find (ParameterIds::userSetBeatLength (r, b));
    condition = values.find (ParameterIds::condition (r, b));
}

void Beat::advanceCycle() noexcept
{
    ++barCounter;

    if (! (static_cast<float> (barCounter) < barsToRepeatOver->load()))
        barCounter = 0;
}

int Beat::getRatchet() const noexcept
{
    const auto value = ratchet->load();
    return value >= 1.0f ? static_cast<int> (std::min (value, 8.0f) + 0.5f) : 1;
}
