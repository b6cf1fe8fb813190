/*
 * Walks the catalogue once to fill two containers in step: a list in host order and a map from ID
 * to index in that list. Lookups by ID go through the map, while defaults and limits are read from
 * the list by index. A stored value passes through readNumber, then a clamp, then the parameter's
 * own step snapping.
 */
#include "pattern/ParameterTable.h"

#include "pattern/NumberText.h"
#include "pattern/ParameterIds.h"

#include <cmath>
#include <optional>

namespace
{
    // A stored number read the way the framework reads it (locale-independent), but only when
    // the whole text is one number: "0.5", " 1e-05 ", "inf" and "nan" are numbers; "", "abc"
    // and "0.5abc" are not.
    std::optional<double> readNumber (const juce::var& stored)
    {
        if (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool())
            return static_cast<double> (stored);

        if (! stored.isString())
            return std::nullopt;

        const auto text = stored.toString();
        const auto start = text.getCharPointer().findEndOfWhitespace();
        auto end = start;
        const auto number = NumberText::read (end);

        // A finite result counts only when a digit was consumed, which turns away "" and "abc";
        // "inf" and "nan" hold no digit and pass by being non-finite.
        auto hasDigits = false;

        for (auto p = start; p != end && ! hasDigits;)
            hasDigits = juce::CharacterFunctions::isDigit (p.getAndAdvance());

        const auto isNumber = (hasDigits || ! std::isfinite (number)) && end.findEndOfWhitespace().isEmpty();
        return isNumber ? std::optional<double> (number) : std::nullopt;
    }
}

const ParameterTable& ParameterTable::get()
{
    static const ParameterTable table;
    return table;
}

ParameterTable::ParameterTable()
{
    parameters.reserve (ParameterIds::numParameters);
    positions.reserve (ParameterIds::numParameters);

    ParameterCatalogue::forEach ([this] (const juce::String& id, const ParameterFamily& family, float defaultValue)
    {
        // The size before the push is the index the new entry is about to get, so these two lines
        // must keep their order.
        positions.emplace (id, static_cast<int> (parameters.size()));
        parameters.push_back ({ id, family, defaultValue });
    });
}

int ParameterTable::positionOf (const juce::String& id) const
{
    const auto found = positions.find (id);
    return found != positions.end() ? found->second : -1;
}

bool ParameterTable::isAppended (int position) noexcept
{
    // Positions count from 0, so 11078 is the last original one and 11079 the first appended.
    return position >= ParameterIds::numOriginalParameters;
}

float ParameterTable::defaultValue (int position) const
{
    const auto& p = parameters[(size_t) position];
    const auto range = p.range();
    return range.snapToLegalValue (range.convertFrom0to1 (range.convertTo0to1 (p.defaultValue)));
}

float ParameterTable::legalValue (int position, const juce::var& stored) const
{
    const auto number = readNumber (stored);

    // NaN has to leave here: it compares false with both limits and would slip through the clamp.
    // Positive infinity stays and becomes the range's end.
    if (! number.has_value() || std::isnan (*number))
        return defaultValue (position);

    // Clamp in double first: a float conversion of a huge double is undefined.
    const auto range = parameters[(size_t) position].range();
    const auto clamped = juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), *number);
    return range.snapToLegalValue (static_cast<float> (clamped));
}
