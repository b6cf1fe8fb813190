#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML text from outside (host state blocks and preset files) with the framework's
// parser, after refusing what that parser cannot take safely: a processing instruction after
// the XML declaration. Inside an element followed by text, the parser steps back before it
// and loops forever, which would hang the host. The program never writes one.
class XmlTextParser
{
public:
    // The document element, or null when the text is not well-formed XML or holds a
    // processing instruction ("<?") anywhere but in the leading XML declaration.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
