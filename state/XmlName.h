#pragma once

#include <juce_core/juce_core.h>

// Turns a preset name into a name that can stand as an XML attribute name, because the preset
// name is stored as the attribute name of the tree's name child.
class XmlName
{
public:
    // The name with each character that may not appear in a name replaced by "_", and "_"
    // put in front when the first character may not start a name (or the name is empty).
    // Names that are already valid come back unchanged.
    static juce::String makeValid (const juce::String& name);

private:
    // ASCII only: the framework's XML reader takes other letters as name characters only
    // when the process runs in a Unicode locale, which a host may not set.
    static bool canStartName (juce::juce_wchar c) noexcept;
    static bool canContinueName (juce::juce_wchar c) noexcept;
};
