#include "BareProcessor.h"

#include "plugin/ParameterLayout.h"

BareProcessor::BareProcessor()
    : juce::AudioProcessor (BusesProperties()),
      parameterTree (*this, nullptr, juce::Identifier ("state"), ParameterLayout::create (parameterIdList))
{
}

void BareProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameterTree.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void BareProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameterTree.state.getType()))
            parameterTree.replaceState (juce::ValueTree::fromXml (*xml));
}
