#include "TableLiveValues.h"

#include "engine/ParameterCatalogue.h"

TableLiveValues::TableLiveValues()
{
    ParameterCatalogue::forEach ([this] (const juce::String& id, const ParameterFamily&, float defaultValue)
    {
        values.emplace (id, std::make_unique<std::atomic<float>> (defaultValue));
    });
}

std::atomic<float>* TableLiveValues::find (const juce::String& id) const
{
    const auto found = values.find (id);
    return found != values.end() ? found->second.get() : nullptr;
}
