#include "pattern/PatternValues.h"

#include "pattern/ParameterTable.h"
#include "engine/BeatChance.h"

PatternValues::PatternValues()
    : values (std::make_unique<std::atomic<float>[]> ((size_t) ParameterTable::get().size())),
      seed (BeatChance::defaultSeed)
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
    for (int i = 0; i < ParameterTable::get().size(); ++i)
        setAt (i, other.getAt (i));

    seed = other.seed;
    return *this;
}

std::atomic<float>* PatternValues::find (const juce::String& id) const
{
    const auto position = ParameterTable::get().positionOf (id);
    return position >= 0 ? &values[(size_t) position] : nullptr;
}

float PatternValues::get (const juce::String& id) const
{
    const auto* value = find (id);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

void PatternValues::set (const juce::String& id, float value)
{
    if (auto* live = find (id))
        live->store (value, std::memory_order_relaxed);
}
