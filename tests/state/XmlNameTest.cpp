/*
 * Feeds names to XmlName::makeValid, compares each result with the expected one, then sends it
 * through XML text and the parser, so a name passes only if it is read back unchanged.
 */
#include "state/XmlName.h"

#include <gtest/gtest.h>

TEST (XmlName, MakesNamesThatTheReaderTakesBack)
{
    // Replacement goes by character, not by byte: the two UTF-8 bytes in "Stra\xc3\x9fe" give a
    // single underscore.
    const std::pair<juce::String, juce::String> cases[] = {
        { "untitled", "untitled" },
        { "My-beat", "My-beat" },
        { "a.b:c_d-9", "a.b:c_d-9" },
        { "_lead", "_lead" },
        { "My beat", "My_beat" },
        { "3 over 2", "_3_over_2" },
        { "a&b<c>\"d'", "a_b_c__d_" },
        { ".hidden", "_.hidden" },
        { "", "_" },
        { juce::String::fromUTF8 ("Stra\xc3\x9f" "e"), "Stra_e" },
        { juce::String::fromUTF8 ("\xe2\x80\x9cquoted\xe2\x80\x9d"), "_quoted_" },
    };

    for (const auto& [name, expected] : cases)
    {
        const auto valid = XmlName::makeValid (name);
        EXPECT_EQ (valid, expected) << name;

        // The framework writes it as an attribute name and reads it back as one.
        juce::XmlElement element ("nameTree");
        element.setAttribute (valid, 0);
        const auto parsed = juce::parseXML (element.toString());
        // Must end the test on failure, since the next line dereferences the parsed element.
        ASSERT_NE (parsed, nullptr) << name;
        EXPECT_EQ (parsed->getAttributeName (0), valid);
    }
}
