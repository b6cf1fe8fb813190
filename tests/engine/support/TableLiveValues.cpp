/*
 * Fills the table with the catalogue's defaults and finds values by ID.
 */
#include "TableLiveValues.h"

#include "pattern/ParameterCatalogue.h"
#include "pattern/ParameterPositions.h"

TableLiveValues::TableLiveValues()
    : values (std::make_unique<std::atomic<float>[]> ((size_t) ParameterPositions::count))
{
    ParameterCatalogue::forEach ([this] (const juce::String& id, const ParameterFamily&, float defaultValue)
    {
        // Taken before the insertion, so IDs are numbered 0, 1, 2 in the order visited; that order
        // must match the positions callers pass to at.
        const auto position = static_cast<int> (positions.size());
        values[(size_t) position].store (defaultValue);
        positions.emplace (id, position);
    });
}

std::atomic<float>* TableLiveValues::find (const juce::String& id) const
{
    const auto found = positions.find (id);
    return found != positions.end() ? &values[(size_t) found->second] : nullptr;
}
