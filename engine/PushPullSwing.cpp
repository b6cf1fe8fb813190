#include "PushPullSwing.h"

#include <cmath>

PushPullSwing::PushPullSwing()
{
    // One sine period and a rising ramp from -1 to 1 - 1/256, computed in float.
    sineTable.resize (tableSize);
    for (int i = 0; i < tableSize; ++i)
        sineTable[(size_t) i] = std::sin ((static_cast<float> (i) * (1.0f / 512.0f)) * 2.0f * pi);

    rampTable.resize (tableSize);
    for (int i = 0; i < tableSize; ++i)
        rampTable[(size_t) i] = static_cast<float> (i - 256) * (1.0f / 256.0f);
}

void PushPullSwing::passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree)
{
    parameterTree = std::move (tree);

    if (parameterTree == nullptr)
        return;

    sineSwing = parameterTree->getRawParameterValue ("GlobalPushPullSineSwing");
    phaseInvert = parameterTree->getRawParameterValue ("GlobalPushPullphaseInvert");
    magnitude = parameterTree->getRawParameterValue ("GlobalPushPullmagnitude");
    swingReset = parameterTree->getRawParameterValue ("GlobalPushPullswingReset");
    pwm = parameterTree->getRawParameterValue ("GlobalPushPullpwm");
    rateOfSwingInBars = parameterTree->getRawParameterValue ("GlobalPushPullrateOfSwingInBars");
}
