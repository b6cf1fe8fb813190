#pragma once

#include <juce_core/juce_core.h>

// Decimal numbers in text, read the way the framework reads them (locale-independent: a point,
// never a comma) but safe for any text. The framework gathers an exponent's digits in an int,
// which overflows on text such as "1e9999999999"; here an exponent that long is read as the
// longest one that still matters, which gives the same infinity or zero.
namespace NumberText
{
    // Reads the number at text, after any whitespace, and moves text past it; 0 and text
    // unmoved when no number starts there.
    double read (juce::CharPointer_UTF8& text);

    // The number text starts with, 0 when there is none (as String::getDoubleValue).
    double leading (const juce::String& text);
}
