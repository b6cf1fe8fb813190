/*
 * Builds the bare processor in one of two ways, chosen by OSTINAL_BARE_PARAMETERS_ONLY: loose
 * parameters with no saved state, or a parameter tree saved and restored as XML.
 */
#include "BareProcessor.h"

#if OSTINAL_BARE_PARAMETERS_ONLY

#include "pattern/ParameterCatalogue.h"

BareProcessor::BareProcessor()
    : juce::AudioProcessor (BusesProperties())
{
    ParameterCatalogue::forEach ([this] (const juce::String& id, const ParameterFamily& family, float defaultValue)
    {
        // The processor takes ownership of each parameter added, so nothing here deletes them.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { id, 0 },
                                                     family.name,
                                                     juce::NormalisableRange<float> (family.start, family.end, family.step),
                                                     defaultValue,
                                                     juce::AudioParameterFloatAttributes().withLabel (family.name)
                                                                                          .withAutomatable (family.automatable)));
    });
}

void BareProcessor::getStateInformation (juce::MemoryBlock&) {}
void BareProcessor::setStateInformation (const void*, int) {}

#else

#include "processor/ParameterLayout.h"

BareProcessor::BareProcessor()
    : juce::AudioProcessor (BusesProperties()),
      parameterTree (*this, nullptr, juce::Identifier ("state"), ParameterLayout::create())
{
}

void BareProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState first flushes the live parameter values into the tree, so the XML holds current
    // ones.
    if (auto xml = parameterTree.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void BareProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that does not parse, or whose root tag is not the tree's type, "state", leaves the
    // current values untouched.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameterTree.state.getType()))
            parameterTree.replaceState (juce::ValueTree::fromXml (*xml));
}

#endif
