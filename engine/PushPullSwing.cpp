/*
 * Fills two 512-entry wave tables at construction and, in bind, looks up the six push-pull values
 * by ID. The pointers are null until bind runs, so it must come before they are read.
 */
#include "PushPullSwing.h"

#include <cmath>

PushPullSwing::PushPullSwing()
{
    // One sine period and a rising ramp from -1 to 1 - 1/256, computed in float.
    sineTable.resize (tableSize);
    // Entry 128 is a quarter period, the peak; the last entry stops one step short of the period's
    // end.
    for (int i = 0; i < tableSize; ++i)
        sineTable[(size_t) i] = std::sin ((static_cast<float> (i) * (1.0f / 512.0f)) * 2.0f * pi);

    rampTable.resize (tableSize);
    for (int i = 0; i < tableSize; ++i)
        rampTable[(size_t) i] = static_cast<float> (i - 256) * (1.0f / 256.0f);
}

void PushPullSwing::bind (const LiveValues& values)
{
    sineSwing = values.find ("GlobalPushPullSineSwing");
    phaseInvert = values.find ("GlobalPushPullphaseInvert");
    magnitude = values.find ("GlobalPushPullmagnitude");
    swingReset = values.find ("GlobalPushPullswingReset");
    pwm = values.find ("GlobalPushPullpwm");
    rateOfSwingInBars = values.find ("GlobalPushPullrateOfSwingInBars");
}
