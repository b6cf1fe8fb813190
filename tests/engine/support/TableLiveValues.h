#pragma once

#include "pattern/LiveValues.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

// Every parameter's live value in a plain table by position, at its default: the engine bound
// without the plug-in around it. Tests set and read values by ID.
class TableLiveValues : public LiveValues
{
public:
    TableLiveValues();

    std::atomic<float>& at (int position) const override { return values[(size_t) position]; }

    // The live value with this ID; nullptr for an ID the catalogue does not hold.
    std::atomic<float>* find (const juce::String& id) const;

private:
    std::unique_ptr<std::atomic<float>[]> values;
    std::map<juce::String, int> positions;
};
