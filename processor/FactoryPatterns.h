#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The patterns that ship inside the plug-in (presets/factory in the source tree). Each holds
// only the values that differ from a new pattern, so it is loaded over the default state.
class FactoryPatterns
{
public:
    // Preset names in menu order, for example "three_against_four".
    static juce::StringArray names();

    // How the menu shows a name: "three against four".
    static juce::String displayName (const juce::String& name);

    // The pattern's stored XML, or null for a name that is not a factory pattern.
    static std::unique_ptr<juce::XmlElement> load (const juce::String& name);
};
