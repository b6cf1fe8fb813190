#include "pattern/NumberText.h"

#include <optional>

namespace
{
    // Significant exponent digits beyond which every exponent gives infinity or zero: a double's
    // exponent stays within 400 either way, and 17 digits of mantissa move it 17 more.
    constexpr int maxExponentDigits = 6;

    // Where the exponent digits of the number at p start, if it has any: sign, digits with at
    // most one point, then 'e' or 'E', a sign and at least one digit. Anything else has no
    // exponent the reader would take.
    std::optional<juce::CharPointer_UTF8> exponentDigitsOf (juce::CharPointer_UTF8 p) noexcept
    {
        if (*p == '+' || *p == '-')
            ++p;

        auto pointSeen = false;

        while (p.isDigit() || (*p == '.' && ! pointSeen))
            if (p.getAndAdvance() == '.')
                pointSeen = true;

        if (*p != 'e' && *p != 'E')
            return std::nullopt;

        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        return p.isDigit() ? std::optional<juce::CharPointer_UTF8> (p) : std::nullopt;
    }
}

double NumberText::read (juce::CharPointer_UTF8& text)
{
    const auto start = text.findEndOfWhitespace();
    const auto digits = exponentDigitsOf (start);

    if (! digits.has_value())
        return juce::CharacterFunctions::readDoubleValue (text);

    auto significant = *digits;

    while (*significant == '0')
        ++significant;

    auto end = significant;
    auto count = 0;

    while (end.isDigit())
    {
        ++end;
        ++count;
    }

    if (count <= maxExponentDigits)
        return juce::CharacterFunctions::readDoubleValue (text);

    // The same number with its exponent shortened; the reader either takes the whole exponent
    // (then the text ends after the original's digits) or stops before it (then both texts
    // agree on where).
    const auto shortened = juce::String (start, *digits) + juce::String::repeatedString ("9", maxExponentDigits);
    auto copy = shortened.getCharPointer();
    const auto value = juce::CharacterFunctions::readDoubleValue (copy);
    const auto consumed = static_cast<int> (copy.getAddress() - shortened.toRawUTF8());

    // The shortened text is plain ASCII up to its end, so bytes count characters.
    text = consumed == static_cast<int> (shortened.getNumBytesAsUTF8()) ? end : start + consumed;
    return value;
}

double NumberText::leading (const juce::String& text)
{
    auto p = text.getCharPointer();
    return read (p);
}
