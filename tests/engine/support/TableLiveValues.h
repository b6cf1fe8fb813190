#pragma once

#include "engine/LiveValues.h"

#include <map>
#include <memory>

// Every parameter's live value in a plain table, at its default: the engine bound without
// the plug-in around it.
class TableLiveValues : public LiveValues
{
public:
    TableLiveValues();

    std::atomic<float>* find (const juce::String& id) const override;

private:
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> values;
};
