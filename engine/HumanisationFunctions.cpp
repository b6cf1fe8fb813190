/*
 * Opens a random source and looks up five live values by name, keeping what find() returns for
 * each.
 */
#include "HumanisationFunctions.h"

HumanisationFunction::HumanisationFunction (const std::string& randomSourceToken)
{
    try
    {
        randomSource = std::make_unique<std::random_device> (randomSourceToken);
    }
    catch (const std::exception&)
    {
        // A failed open is swallowed here, so construction still succeeds and hasRandomSource()
        // returns false.
        randomSource.reset();
    }
}

void HumanisationFunction::bind (const LiveValues& values)
{
    emphasiseOne = values.find ("GlobalHumanisationEmphasiseOne");
    emphasiseTheCount = values.find ("GlobalHumanisationemphasiseTheCount");
    scalingFactor = values.find ("GlobalHumanisationScalingFactor");
    popScalingFactor = values.find ("GlobalHumanisationPopScalingFactor");
    functionSetting = values.find ("GlobalHumanisationfunctionSetting");
}
