#include "Beat.h"

#include "ParameterIds.h"

Beat::Beat()
    : barOnOff (ParameterIds::numBars, nullptr),
      barVelocity (ParameterIds::numBars, nullptr)
{
}

void Beat::passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree)
{
    parameterTree = std::move (tree);
    const auto r = rhythmIndex;
    const auto b = beatNumber;

    beatOnOff = parameterTree->getRawParameterValue (ParameterIds::beatOnOff (r, b));

    for (int j = 0; j < ParameterIds::numBars; ++j)
        barOnOff[(size_t) j] = parameterTree->getRawParameterValue (ParameterIds::barOnOff (r, b, j + 1));

    for (int j = 0; j < ParameterIds::numBars; ++j)
        barVelocity[(size_t) j] = parameterTree->getRawParameterValue (ParameterIds::barVelocity (r, b, j + 1));

    swing = parameterTree->getRawParameterValue (ParameterIds::userSetSwing (r, b));
    velocity = parameterTree->getRawParameterValue (ParameterIds::velocity (r, b));
    barsToRepeatOver = parameterTree->getRawParameterValue (ParameterIds::beatBarsToRepeatOver (r, b));
    probability = parameterTree->getRawParameterValue (ParameterIds::probability (r, b));
    ratchet = parameterTree->getRawParameterValue (ParameterIds::ratchet (r, b));
}
