#include "HumanisationFunctions.h"

HumanisationFunction::HumanisationFunction (const std::string& randomSourceToken)
{
    try
    {
        randomSource = std::make_unique<std::random_device> (randomSourceToken);
    }
    catch (const std::exception&)
    {
        randomSource.reset();
    }
}

void HumanisationFunction::passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree)
{
    parameterTree = std::move (tree);

    if (parameterTree == nullptr)
        return;

    emphasiseOne = parameterTree->getRawParameterValue ("GlobalHumanisationEmphasiseOne");
    emphasiseTheCount = parameterTree->getRawParameterValue ("GlobalHumanisationemphasiseTheCount");
    scalingFactor = parameterTree->getRawParameterValue ("GlobalHumanisationScalingFactor");
    popScalingFactor = parameterTree->getRawParameterValue ("GlobalHumanisationPopScalingFactor");
    functionSetting = parameterTree->getRawParameterValue ("GlobalHumanisationfunctionSetting");
}
