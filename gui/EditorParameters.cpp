/*
 * Looks parameters up by id in the tree and hands out references to its own objects, so an edit
 * through them reaches the tree's state and they last only as long as it does.
 */
#include "EditorParameters.h"

std::atomic<float>& EditorParameters::live (const juce::String& parameterId) const
{
    auto* value = tree.getRawParameterValue (parameterId);
    jassert (value != nullptr);
    return *value;
}

juce::RangedAudioParameter& EditorParameters::parameter (const juce::String& parameterId) const
{
    auto* found = tree.getParameter (parameterId);
    jassert (found != nullptr);
    return *found;
}

juce::NormalisableRange<float> EditorParameters::range (const juce::String& parameterId) const
{
    // An unknown id is not asserted here: the tree answers with a default range of 0 to 1.
    return tree.getParameterRange (parameterId);
}
