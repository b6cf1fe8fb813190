/*
 * Compares NumberText::read with JUCE's reader on ordinary text, then holds it to fixed results
 * for exponents too long for an int. Both readers go through one helper that returns the value and
 * how far the pointer moved, so the tests cover where a number ends as well as what it is.
 */
#include "pattern/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    struct Reading
    {
        double value;
        int charactersTaken;
    };

    Reading readWith (double (*reader) (juce::CharPointer_UTF8&), const juce::String& text)
    {
        auto p = text.getCharPointer();
        const auto value = reader (p);
        // The distance is in bytes, which equals characters because the texts here are ASCII.
        // Leading spaces that the reader skips count too.
        return { value, static_cast<int> (p.getAddress() - text.toRawUTF8()) };
    }

    double frameworkReader (juce::CharPointer_UTF8& p) { return juce::CharacterFunctions::readDoubleValue (p); }

    void expectSame (double expected, double actual)
    {
        // NaN is unequal even to itself, so EXPECT_EQ would fail where both readers give NaN.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (actual)) << actual;
        else
            EXPECT_EQ (expected, actual);
    }
}

// Wherever the framework's reader is defined, the same value and the same end.
TEST (NumberText, ReadsOrdinaryTextAsTheFrameworkDoes)
{
    for (const auto* text : { "0.5", " 1e-05 ", "-3", "+2.5e3", "inf", "-inf", "nan", "abc", "", ".5", "5.",
                              "1e", "1e+", "1.5e308", "1e400", "-1e-400", "2.5e000000000000000003", "1.2.3",
                              "12345678901234567890123e-3", "0.5abc", "7e123456" })
    {
        SCOPED_TRACE (text);
        const auto expected = readWith (frameworkReader, text);
        const auto actual = readWith (NumberText::read, text);

        expectSame (expected.value, actual.value);
        EXPECT_EQ (expected.charactersTaken, actual.charactersTaken);
    }
}

// Exponents with more digits than an int holds: the framework's reader overflows on them.
TEST (NumberText, ExponentsTooLongForAnIntGiveInfinityOrZero)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* text;
        double value;
        int charactersTaken;
    };

    // " 2.5E000000000000099999999999 x" takes 29: one space, four characters up to the E and 24
    // exponent digits. The zeros in front must not hide the overflow, and the space and x behind
    // stay unread.
    const Case cases[] = {
        { "1e99999999999", inf, 13 },
        { "-1e+99999999999", -inf, 15 },
        { "1e-99999999999", 0.0, 14 },
        { "0e99999999999", inf, 13 },      // as the framework reads "0e400"
        { " 2.5E000000000000099999999999 x", inf, 29 },
        { "123456789012345678901234567890e-99999999999", 0.0, 43 },
        { "1e99999999999.5", inf, 13 },
        { "1.2.3e99999999999", 1.2, 3 },   // the second point ends the number
        { ".e99999999999", 0.0, 0 },       // no digits: no number
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto reading = readWith (NumberText::read, c.text);
        EXPECT_EQ (c.value, reading.value);
        EXPECT_EQ (c.charactersTaken, reading.charactersTaken);
    }

    EXPECT_EQ (NumberText::leading ("1e99999999999abc"), inf);
}
