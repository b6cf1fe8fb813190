/*
 * Cleans a name character by character, then fixes its start; different names can end up the same,
 * as "a b" and "a_b" do.
 */
#include "state/XmlName.h"

bool XmlName::canStartName (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool XmlName::canContinueName (juce::juce_wchar c) noexcept
{
    return canStartName (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

juce::String XmlName::makeValid (const juce::String& name)
{
    juce::String valid;
    valid.preallocateBytes (name.getNumBytesAsUTF8() + 1);

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        valid += canContinueName (c) ? c : juce::juce_wchar ('_');
    }

    // Checked after the replacement: "7th mix" has become "7th_mix" by now, and its leading digit
    // makes it "_7th_mix".
    if (valid.isEmpty() || ! canStartName (valid[0]))
        valid = "_" + valid;

    return valid;
}
