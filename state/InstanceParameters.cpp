#include "state/InstanceParameters.h"

#include "pattern/ParameterTable.h"

InstanceParameters::InstanceParameters (juce::AudioProcessorValueTreeState& state)
{
    [[maybe_unused]] const auto& table = ParameterTable::get();
    const auto& all = state.processor.getParameters();
    jassert (all.size() == table.size());
    parameters.reserve ((size_t) all.size());

    for (auto* each : all)
    {
        // The layout makes every parameter a ranged one (the parameter state's own kind), in
        // the table's order.
        auto* parameter = static_cast<juce::RangedAudioParameter*> (each);
        jassert (parameter->paramID == table.idAt (static_cast<int> (parameters.size())));
        parameters.push_back ({ parameter, state.getRawParameterValue (parameter->paramID) });
    }
}

int InstanceParameters::positionOf (const juce::String& id)
{
    return ParameterTable::get().positionOf (id);
}
