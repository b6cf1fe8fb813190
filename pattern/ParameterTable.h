#pragma once

#include "pattern/ParameterCatalogue.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

// Every parameter of the catalogue by its position in host order and by its ID, with the
// values it may take: built once per process and shared, read-only, by every plug-in instance,
// every stored state and every render. Looking an ID up costs one hash of it.
class ParameterTable
{
public:
    static const ParameterTable& get();

    int size() const noexcept { return static_cast<int> (parameters.size()); }

    // The position of the parameter with this ID (case-sensitive), or -1 for none.
    int positionOf (const juce::String& id) const;
    const juce::String& idAt (int position) const { return parameters[(size_t) position].id; }

    // Whether the parameter was appended after the original layout (states saved before it
    // do not mention it).
    static bool isAppended (int position) noexcept;

    // The default as the plug-in's parameters hold it: mapped to 0..1 and back, and snapped
    // to the parameter's steps.
    float defaultValue (int position) const;

    // A stored "value" as a restored state takes it: a number (a whole text that is one
    // number, see NumberText) clamped into the range and snapped to the steps; anything else,
    // NaN included, the default.
    float legalValue (int position, const juce::var& stored) const;

private:
    ParameterTable();

    struct Parameter
    {
        juce::String id;
        ParameterFamily family;
        float defaultValue;

        juce::NormalisableRange<float> range() const { return { family.start, family.end, family.step }; }
    };

    std::vector<Parameter> parameters;
    std::unordered_map<juce::String, int> positions;
};
