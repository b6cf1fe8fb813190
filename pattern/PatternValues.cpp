/*
 * Holds one atomic float per table entry plus a seed, with the starting values taken from
 * ParameterTable. Access by ID is turned into a position first, then uses the same getAt and setAt
 * as access by position. Copies go value by value because atomics cannot be copied.
 */
#include "pattern/PatternValues.h"

#include "pattern/ParameterTable.h"
#include "pattern/PatternSeed.h"

PatternValues::PatternValues()
    : values (std::make_unique<std::atomic<float>[]> ((size_t) ParameterTable::get().size())),
      seed (PatternSeed::defaultSeed)
{
    const auto& table = ParameterTable::get();

    for (int i = 0; i < table.size(); ++i)
        setAt (i, table.defaultValue (i));
}

PatternValues::PatternValues (const PatternValues& other)
    : values (std::make_unique<std::atomic<float>[]> ((size_t) ParameterTable::get().size())),
      seed (other.seed)
{
    for (int i = 0; i < ParameterTable::get().size(); ++i)
        setAt (i, other.getAt (i));
}

PatternValues& PatternValues::operator= (const PatternValues& other)
{
    // Stores into the existing array instead of replacing it, so references handed out by at()
    // stay valid.
    for (int i = 0; i < ParameterTable::get().size(); ++i)
        setAt (i, other.getAt (i));

    seed = other.seed;
    return *this;
}

float PatternValues::get (const juce::String& id) const
{
    const auto position = ParameterTable::get().positionOf (id);
    return position >= 0 ? getAt (position) : 0.0f;
}

void PatternValues::set (const juce::String& id, float value)
{
    if (const auto position = ParameterTable::get().positionOf (id); position >= 0)
        setAt (position, value);
}
