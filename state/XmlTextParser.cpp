#include "state/XmlTextParser.h"

namespace
{
    // Whether the text ends inside a hexadecimal character reference ("&#x", "&#x4f"): the
    // parser steps one character past such a reference when nothing ends it, which there is
    // past the end of the text.
    bool endsInsideHexReference (const juce::String& text)
    {
        const auto start = text.lastIndexOf ("&#");

        if (start < 0)
            return false;

        const auto reference = text.substring (start + 2);
        const auto digits = reference.substring (1);

        return (reference.startsWithChar ('x') || reference.startsWithChar ('X'))
            && digits.length() <= 8 && digits.containsOnly ("0123456789abcdefABCDEF");
    }
}

std::unique_ptr<juce::XmlElement> XmlTextParser::parse (const juce::String& text)
{
    const juce::CharPointer_ASCII instructionStart ("<?"), instructionEnd ("?>"), declaration ("<?xml");
    auto rest = text.getCharPointer().findEndOfWhitespace();

    if (rest.compareUpTo (declaration, 5) == 0)
    {
        const auto end = rest.indexOf (instructionEnd);

        if (end < 0)
            return nullptr;

        rest += end + 2;
    }

    if (rest.indexOf (instructionStart) >= 0 || endsInsideHexReference (text))
        return nullptr;

    return juce::parseXML (text);
}
