/*
 * Skips leading whitespace and one XML declaration, and hands the unchanged text to the parser
 * only if no further "<?" follows.
 */
#include "plugin/state/XmlTextParser.h"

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

    // A plain text search, so "<?" inside a comment or CDATA section is refused too.
    if (rest.indexOf (instructionStart) >= 0)
        return nullptr;

    return juce::parseXML (text);
}
