/*
 * Turns the parameter catalogue into the host's parameter list. The order in which forEach calls
 * back becomes the parameter order, so reordering the catalogue changes the indices.
 */
#include "ParameterLayout.h"

#include "pattern/ParameterCatalogue.h"
#include "pattern/ParameterIds.h"

juce::AudioProcessorValueTreeState::ParameterLayout ParameterLayout::create()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve (ParameterIds::numParameters);

    ParameterCatalogue::forEach ([&] (const juce::String& id, const ParameterFamily& family, float defaultValue)
    {
        using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

        // Name, range and flags come from the family, so parameters of one family differ only in
        // ID and default.
        parameters.push_back (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { id, 0 },
            family.name,
            juce::NormalisableRange<float> (family.start, family.end, family.step),
            defaultValue,
            Attributes().withLabel (family.name)
                        .withAutomatable (family.automatable)
                        .withDiscrete (family.discrete)
                        .withBoolean (family.boolean)));
    });

    // The layout moves the pointers out of the vector and takes ownership.
    return { parameters.begin(), parameters.end() };
}
