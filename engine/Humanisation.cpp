/*
 * Turns live parameter values into the plain settings of one block. bind() stores the addresses of
 * the values, so it must run before the first read(), and the values must stay in place as long as
 * read() is used. read() loads them one by one, relaxed, so a change made meanwhile may show in
 * some fields and not in others.
 */
#include "Humanisation.h"

#include "pattern/ParameterPositions.h"

#include <cmath>

namespace
{
    // A stored value within 0 to 1 (anything not a number counts as 0).
    float unit (const std::atomic<float>* value) noexcept
    {
        const auto v = value->load (std::memory_order_relaxed);
        return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    }

    bool isSet (const std::atomic<float>* value) noexcept
    {
        return value->load (std::memory_order_relaxed) >= 0.5f;
    }
}

void HumanisationSettings::bind (const LiveValues& values)
{
    humanise = &values.at (ParameterPositions::humanise);
    scalingFactor = &values.at (ParameterPositions::humanisationScalingFactor);
    functionSetting = &values.at (ParameterPositions::humanisationFunctionSetting);
    popThreshold = &values.at (ParameterPositions::humanisationPopThreshold);
    popScalingFactor = &values.at (ParameterPositions::humanisationPopScalingFactor);
    emphasiseOne = &values.at (ParameterPositions::humanisationEmphasiseOne);
    emphasiseTheCount = &values.at (ParameterPositions::humanisationEmphasiseTheCount);
    sineSwing = &values.at (ParameterPositions::pushPullSineSwing);
    phaseInvert = &values.at (ParameterPositions::pushPullPhaseInvert);
    magnitude = &values.at (ParameterPositions::pushPullMagnitude);
    swingReset = &values.at (ParameterPositions::pushPullSwingReset);
    pwm = &values.at (ParameterPositions::pushPullPwm);
    rateOfSwingInBars = &values.at (ParameterPositions::pushPullRateOfSwingInBars);
}

Humanisation HumanisationSettings::read() const noexcept
{
    Humanisation h;

    // The defaults returned here have on false and spread, pop chance and depth at 0.
    if (! isSet (humanise))
        return h;

    h.on = true;

    // The square root gives the small values room: the default 0.01 is a spread of 4 steps.
    h.spread = Humanisation::maxSpread * std::sqrt (unit (scalingFactor));
    const auto shape = functionSetting->load (std::memory_order_relaxed);
    // Cuts at 0.5 and 1.5 pick the nearest shape: 1.2 gives 1, and not a number gives 0.
    h.shape = shape >= 1.5f ? 2 : (shape >= 0.5f ? 1 : 0);
    h.popChance = Humanisation::maxPopChance * unit (popThreshold);
    h.popBoost = Humanisation::maxPopBoost * unit (popScalingFactor);
    h.emphasiseOne = isSet (emphasiseOne);
    h.emphasiseTheCount = isSet (emphasiseTheCount);

    h.sineWave = isSet (sineSwing);
    h.inverted = isSet (phaseInvert);
    // Full pwm with magnitude set gives 1/32 x 2 = 1/16 of a quarter note.
    h.depth = Humanisation::maxDepth * (isSet (magnitude) ? 2.0 : 1.0) * static_cast<double> (unit (pwm));
    // The clamped value keeps this within 1 to 32: 0.5 x 31 = 15.5 rounds to 16, so 17 bars.
    h.periodInBars = 1 + static_cast<int> (std::lround (unit (rateOfSwingInBars) * static_cast<float> (Humanisation::maxPeriodInBars - 1)));
    h.restartsAtJumps = isSet (swingReset);
    return h;
}
