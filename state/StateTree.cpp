/*
 * Turns stored XML into a tree and a list of values that agree with each other, and writes live
 * values, names and seeds into such trees. read restores in a fixed order: treeOf checks the root,
 * the name child is put first, parameter values are made legal, missing appended parameters are
 * added, and last the seed is settled. patternOf runs the same steps and keeps only the values and
 * the seed. Saving goes the other way, through copyWithLiveValues, which leaves the shared tree
 * alone.
 */
#include "state/StateTree.h"

#include "pattern/ParameterTable.h"
#include "pattern/PatternSeed.h"
#include "pattern/ParameterIds.h"

#include <optional>

const juce::Identifier StateTree::rootType { "state" };
const juce::Identifier StateTree::nameType { "nameTree" };
const juce::Identifier StateTree::paramType { "PARAM" };
const juce::Identifier StateTree::idProperty { "id" };
const juce::Identifier StateTree::valueProperty { "value" };
const juce::Identifier StateTree::seedProperty { "seed" };
const juce::String StateTree::untitled { "untitled" };

StateTree::StateTree (juce::AudioProcessorValueTreeState& parameterState, const InstanceParameters& instanceParameters)
    : state (parameterState),
      parameters (instanceParameters)
{
}

juce::ValueTree StateTree::treeOf (const juce::XmlElement& xml)
{
    if (! xml.getTagName().equalsIgnoreCase (rootType.toString()))
        return {};

    return juce::ValueTree::fromXml (xml);
}

void StateTree::copyLiveValuesTo (PatternValues& pattern) const noexcept
{
    // Each value is loaded atomically but the set is not: a parameter changed during the loop may
    // show up beside older values of others.
    for (int i = 0; i < parameters.size(); ++i)
        pattern.setAt (i, parameters.liveValueAt (i).load (std::memory_order_relaxed));
}

juce::ValueTree StateTree::makeNameChild (const juce::String& presetName)
{
    juce::ValueTree nameChild (nameType);
    nameChild.setProperty (presetName, 0, nullptr);
    return nameChild;
}

juce::String StateTree::presetNameOf (const juce::ValueTree& tree)
{
    const auto nameChild = tree.getChild (0);

    if (! nameChild.hasType (nameType) || nameChild.getNumProperties() == 0)
        return {};

    return nameChild.getPropertyName (0).toString();
}

void StateTree::setPresetName (juce::ValueTree& tree, const juce::String& presetName)
{
    // Whatever stands at index 0 goes, even a parameter child, so the tree needs its name child
    // there first, as read leaves it.
    tree.removeChild (0, nullptr);
    tree.addChild (makeNameChild (presetName), 0, nullptr);
}

namespace
{
    // A stored seed: decimal digits only (at most ten), within 0 to PatternSeed::maxSeed.
    std::optional<std::uint32_t> readSeed (const juce::ValueTree& tree)
    {
        const auto* stored = tree.getPropertyPointer (StateTree::seedProperty);

        if (stored == nullptr)
            return std::nullopt;

        const auto text = stored->toString();

        // Ten digits at most keep the number within 64 bits, so 9999999999 converts exactly and is
        // then refused by the range check.
        if (text.isEmpty() || text.length() > 10 || ! text.containsOnly ("0123456789"))
            return std::nullopt;

        const auto value = text.getLargeIntValue();

        if (value > static_cast<juce::int64> (PatternSeed::maxSeed))
            return std::nullopt;

        return static_cast<std::uint32_t> (value);
    }
}

std::uint32_t StateTree::seedOf (const juce::ValueTree& tree)
{
    return readSeed (tree).value_or (PatternSeed::defaultSeed);
}

void StateTree::setSeed (juce::ValueTree& tree, std::uint32_t seed)
{
    tree.setProperty (seedProperty, static_cast<int> (juce::jmin (seed, PatternSeed::maxSeed)), nullptr);
}

juce::ValueTree StateTree::copyWithLiveValues() const
{
    auto copy = state.copyState();

    forEachParameterChild (copy, [this] (juce::ValueTree child, int position)
    {
        // The visit covers children of any type that name a parameter; only PARAM ones are
        // updated. child refers to the node inside copy, so the write lands there.
        if (child.hasType (paramType))
            child.setProperty (valueProperty, static_cast<double> (parameters.liveValueAt (position).load()), nullptr);
    });

    return copy;
}

StateTree::Restored StateTree::read (const juce::XmlElement& xml)
{
    Restored restored;
    restored.tree = treeOf (xml);

    if (! restored.tree.isValid())
        return restored;

    ensureNameChildFirst (restored.tree);

    const auto& table = ParameterTable::get();
    const auto numAppended = static_cast<size_t> (table.size() - ParameterIds::numOriginalParameters);
    restored.values.reserve (static_cast<size_t> (restored.tree.getNumChildren()) + numAppended);
    std::vector<bool> mentioned (numAppended, false);

    forEachParameterChild (restored.tree, [&] (juce::ValueTree child, int position)
    {
        // Marked before the value is looked at: a child with an id but no value still counts as
        // mentioned, so addMissingAppended does not add a second child for it.
        if (ParameterTable::isAppended (position))
            mentioned[static_cast<size_t> (position - ParameterIds::numOriginalParameters)] = true;

        const auto* stored = child.getPropertyPointer (valueProperty);

        if (stored == nullptr)
            return;

        const auto value = table.legalValue (position, *stored);
        child.setProperty (valueProperty, static_cast<double> (value), nullptr);
        restored.values.push_back ({ position, value });
    });

    addMissingAppended (restored, mentioned);

    if (const auto seed = readSeed (restored.tree))
    {
        restored.seed = *seed;
        setSeed (restored.tree, *seed);
    }
    else
    {
        restored.seed = PatternSeed::defaultSeed;
        restored.tree.removeProperty (seedProperty, nullptr);
    }

    return restored;
}

std::optional<PatternValues> StateTree::patternOf (const juce::XmlElement& xml)
{
    const auto restored = read (xml);

    if (! restored.tree.isValid())
        return std::nullopt;

    PatternValues pattern;

    // Entries are applied in tree order, so a later one for the same position overwrites the
    // earlier; positions without an entry keep what a new pattern holds.
    for (const auto& v : restored.values)
        pattern.setAt (v.position, v.value);

    pattern.setSeed (restored.seed);
    return pattern;
}

void StateTree::addMissingAppended (Restored& restored, const std::vector<bool>& mentioned)
{
    const auto& table = ParameterTable::get();

    for (size_t i = 0; i < mentioned.size(); ++i)
    {
        if (mentioned[i])
            continue;

        // Index i counts from the first appended parameter: with 11,079 original ones, index 2 is
        // position 11,081.
        const auto position = ParameterIds::numOriginalParameters + static_cast<int> (i);
        const auto value = table.defaultValue (position);
        juce::ValueTree child (paramType);
        child.setProperty (idProperty, table.idAt (position), nullptr);
        child.setProperty (valueProperty, static_cast<double> (value), nullptr);
        restored.tree.appendChild (child, nullptr);
        restored.values.push_back ({ position, value });
    }
}

void StateTree::ensureNameChildFirst (juce::ValueTree& tree)
{
    const auto first = tree.getChild (0);

    if (first.hasType (nameType) && first.getNumProperties() > 0)
        return;

    auto nameChild = tree.getChildWithName (nameType);

    // A name child without properties carries no name, so it is dropped for a fresh one; when none
    // was found, removing the invalid tree does nothing.
    if (! nameChild.isValid() || nameChild.getNumProperties() == 0)
    {
        tree.removeChild (nameChild, nullptr);
        nameChild = makeNameChild (untitled);
    }

    // Taken out first because a node that already has a parent cannot be added again; for a fresh
    // child this does nothing.
    tree.removeChild (nameChild, nullptr);
    tree.addChild (nameChild, 0, nullptr);
}

