#include "Beat.h"

#include "ParameterIds.h"

Beat::Beat()
    : barOnOff (ParameterIds::numBars, nullptr),
      barVelocity (ParameterIds::numBars, nullptr)
{
}

void Beat::bind (const LiveValues& values)
{
    const auto r = rhythmIndex;
    const auto b = beatNumber;

    beatOnOff = values.find (ParameterIds::beatOnOff (r, b));

    for (int j = 0; j < ParameterIds::numBars; ++j)
        barOnOff[(size_t) j] = values.find (ParameterIds::barOnOff (r, b, j + 1));

    for (int j = 0; j < ParameterIds::numBars; ++j)
        barVelocity[(size_t) j] = values.find (ParameterIds::barVelocity (r, b, j + 1));

    swing = values.find (ParameterIds::userSetSwing (r, b));
    velocity = values.find (ParameterIds::velocity (r, b));
    barsToRepeatOver = values.find (ParameterIds::beatBarsToRepeatOver (r, b));
    probability = values.find (ParameterIds::probability (r, b));
    ratchet = values.find (ParameterIds::ratchet (r, b));
}
