#pragma once

#include "pattern/ParameterTable.h"
#include "pattern/PatternValues.h"
#include "state/InstanceParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// The parameter tree as it is stored and restored: root "state", the name child "nameTree" at
// index 0 whose one property is named after the preset, and one "PARAM" child per parameter
// with the properties "id" and "value". The root carries the seed of the probability draws
// as its property "seed" once one was rolled; without it the default seed plays.
// Finds parameters through the shared hashed index of ParameterTable, because the parameter
// state's own lookup by ID (an ordered map of strings) would take most of the time of a full
// save or restore.
class StateTree
{
public:
    StateTree (juce::AudioProcessorValueTreeState& state, const InstanceParameters& parameters);

    static const juce::Identifier rootType;
    static const juce::Identifier nameType;
    static const juce::Identifier paramType;
    static const juce::Identifier idProperty;
    static const juce::Identifier valueProperty;
    static const juce::Identifier seedProperty;
    static const juce::String untitled;

    // A name child whose only property is named after the preset, with the value 0.
    static juce::ValueTree makeNameChild (const juce::String& presetName);

    // The preset name the tree carries: the property name of its name child at index 0, or
    // an empty text when child 0 is no name child (then it is a parameter, whose first
    // property name is no preset name).
    static juce::String presetNameOf (const juce::ValueTree& tree);

    // Replaces child 0 of the tree by a name child for the preset.
    static void setPresetName (juce::ValueTree& tree, const juce::String& presetName);

    // The seed the tree carries: its "seed" property when that is a whole number from 0 to
    // PatternSeed::maxSeed in decimal digits, else the default seed.
    static std::uint32_t seedOf (const juce::ValueTree& tree);
    static void setSeed (juce::ValueTree& tree, std::uint32_t seed);

    // The tree of stored XML whose root is "state" in any letter case (an invalid tree for
    // anything else), as read, before any repair.
    static juce::ValueTree treeOf (const juce::XmlElement& xml);

    // Every live value as it is now, into the pattern (its seed is left as it was). Any thread.
    void copyLiveValuesTo (PatternValues& pattern) const noexcept;

    // A copy of the parameter state whose "value" properties hold the current live values.
    // Only the copy is written: the shared tree is read under the parameter state's own lock,
    // so this is safe on a host thread while the message thread changes the shared tree.
    juce::ValueTree copyWithLiveValues() const;

    // A tree built from stored XML, made safe to hand to the parameter state.
    struct Restored
    {
        juce::ValueTree tree;   // invalid when the XML is not a stored state
        std::uint32_t seed = 0;   // the seed the tree carries (the default seed when none)

        // The legal value of each parameter the tree mentions, in tree order (of two
        // children with one ID, the later value stays), then those appended at their defaults.
        struct Value
        {
            int position;   // in host order (ParameterTable)
            float value;
        };
        std::vector<Value> values;
    };

    // Accepts a root "state" in any letter case; anything else gives an invalid tree. Puts a
    // name child "untitled" at index 0 when there is none (a name child found further down is
    // moved there) and gives every "value" that is not a number, not finite or out of range
    // the parameter's nearest legal value, or its default where there is none. Parameters
    // appended to the layout after the original 11,079 that the tree does not mention are
    // added at their defaults, so a state saved before them plays as it did; a seed that is
    // not a valid one is removed, so the default seed plays. The one reader of stored XML:
    // the plug-in's restore and every render take a state through it.
    static Restored read (const juce::XmlElement& xml);

    // Stored XML as the plug-in's restore takes it over a new pattern (see read): every value
    // the tree holds, made legal, the others at their defaults, and the seed it carries.
    // Nothing when the root is not "state" (in any letter case).
    static std::optional<PatternValues> patternOf (const juce::XmlElement& xml);

private:
    // Calls visit (child, position) for every child of a stored tree whose "id" is a text
    // naming a parameter, in tree order: the framework's parameter state connects every such
    // child, whatever its type, so every such child counts.
    template <typename Visit>
    static void forEachParameterChild (const juce::ValueTree& tree, Visit&& visit)
    {
        const auto& table = ParameterTable::get();

        for (auto child : tree)
        {
            const auto* id = child.getPropertyPointer (idProperty);

            if (id == nullptr || ! id->isString())
                continue;

            if (const auto position = table.positionOf (id->toString()); position >= 0)
                visit (child, position);
        }
    }

    static void ensureNameChildFirst (juce::ValueTree& tree);
    static void addMissingAppended (Restored& restored, const std::vector<bool>& mentioned);

    juce::AudioProcessorValueTreeState& state;
    const InstanceParameters& parameters;
};
