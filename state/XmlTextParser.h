#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML text from outside (host state blocks and preset files) with the framework's
// parser, after refusing what that parser cannot take safely: a processing instruction after
// the XML declaration (inside an element followed by text, the parser steps back before it
// and loops forever, which would hang the host), and text that ends inside a hexadecimal
// character reference (the parser reads past the end of the text). The program writes neither.
class XmlTextParser
{
public:
    // The document element, or null when the text is not well-formed XML, holds a
    // processing instruction ("<?") anywhere but in the leading XML declaration, or ends
    // inside a hexadecimal character reference.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
