/*
 * Converts between stored state and live parameters: copyWithLiveValues makes a tree holding the
 * current values, and fromXml turns stored XML into a checked tree plus the live values and seed
 * that go with it. fromXml writes nothing to the parameters; it only returns what to set. Its
 * repairs run in a fixed order: the name child is put first, values of registered children are
 * made legal, absent appended parameters are added, and the seed is settled last. The preset name
 * is kept as a property name on child 0, the seed as a property of the root.
 */
#include "plugin/state/StateTree.h"

#include "plugin/state/NumberText.h"
#include "engine/BeatChance.h"
#include "engine/ParameterIds.h"

#include <cmath>
#include <optional>

// Stored XML is searched for these exact names, so changing one makes existing states lose that
// part, or be refused in the case of the root.
const juce::Identifier StateTree::rootType { "state" };
const juce::Identifier StateTree::nameType { "nameTree" };
const juce::Identifier StateTree::paramType { "PARAM" };
const juce::Identifier StateTree::idProperty { "id" };
const juce::Identifier StateTree::valueProperty { "value" };
const juce::Identifier StateTree::seedProperty { "seed" };
const juce::String StateTree::untitled { "untitled" };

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

        auto hasDigits = false;

        // The reader moves end past what it consumed. A finite result counts only if a digit was
        // among that, which rejects a lone sign or point; "inf" and "nan" have no digits and pass
        // through the isfinite test below.
        for (auto p = start; p != end && ! hasDigits;)
            hasDigits = juce::CharacterFunctions::isDigit (p.getAndAdvance());

        const auto isNumber = (hasDigits || ! std::isfinite (number)) && end.findEndOfWhitespace().isEmpty();
        return isNumber ? std::optional<double> (number) : std::nullopt;
    }
}

StateTree::StateTree (juce::AudioProcessorValueTreeState& parameterState, const std::list<juce::String>& parameterIds)
    : parameters (parameterState)
{
    index.reserve (parameterIds.size());
    int position = 0;

    for (const auto& id : parameterIds)
    {
        // Ids from position numOriginalParameters on are appended ones, numbered from 0 in list
        // order; the others get -1. The number is taken before the id is pushed, so it equals the
        // id's place in appendedIds.
        const auto appended = position++ >= ParameterIds::numOriginalParameters;
        index.emplace (id, Parameter { parameters.getParameter (id), parameters.getRawParameterValue (id),
                                       appended ? static_cast<int> (appendedIds.size()) : -1 });
        if (appended)
            appendedIds.push_back (id);
    }
}

std::atomic<float>* StateTree::find (const juce::String& id) const
{
    const auto found = index.find (id);
    return found != index.end() ? found->second.liveValue : nullptr;
}

const StateTree::Parameter* StateTree::find (const juce::ValueTree& child) const
{
    const auto* id = child.getPropertyPointer (idProperty);

    if (id == nullptr || ! id->isString())
        return nullptr;

    const auto found = index.find (id->toString());
    return found != index.end() ? &found->second : nullptr;
}

juce::ValueTree StateTree::makeNameChild (const juce::String& presetName)
{
    juce::ValueTree nameChild (nameType);
    // The name is the property's key, not its value; the 0 is a filler that presetNameOf does not
    // read.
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
    // Child 0 is removed whatever its type is, so the name child must already be first, as fromXml
    // leaves it; otherwise a parameter child would be lost.
    tree.removeChild (0, nullptr);
    tree.addChild (makeNameChild (presetName), 0, nullptr);
}

namespace
{
    // A stored seed: decimal digits only (at most ten), within 0 to BeatChance::maxSeed.
    std::optional<std::uint32_t> readSeed (const juce::ValueTree& tree)
    {
        const auto* stored = tree.getPropertyPointer (StateTree::seedProperty);

        if (stored == nullptr)
            return std::nullopt;

        const auto text = stored->toString();

        // Ten digits at most keep the conversion below within 64 bits, and a minus sign fails the
        // digit test, so only the upper limit remains to be checked. "007" is accepted as 7.
        if (text.isEmpty() || text.length() > 10 || ! text.containsOnly ("0123456789"))
            return std::nullopt;

        const auto value = text.getLargeIntValue();

        if (value > static_cast<juce::int64> (BeatChance::maxSeed))
            return std::nullopt;

        return static_cast<std::uint32_t> (value);
    }
}

std::uint32_t StateTree::seedOf (const juce::ValueTree& tree)
{
    return readSeed (tree).value_or (BeatChance::defaultSeed);
}

void StateTree::setSeed (juce::ValueTree& tree, std::uint32_t seed)
{
    tree.setProperty (seedProperty, static_cast<int> (juce::jmin (seed, BeatChance::maxSeed)), nullptr);
}

juce::ValueTree StateTree::copyWithLiveValues() const
{
    auto copy = parameters.copyState();

    // The tree's value can be a rounding step away from the live one, so the live value is written
    // over it; float to double is exact.
    for (auto child : copy)
        if (child.hasType (paramType))
            if (const auto* p = find (child))
                child.setProperty (valueProperty, static_cast<double> (p->liveValue->load()), nullptr);

    return copy;
}

StateTree::Restored StateTree::fromXml (const juce::XmlElement& xml) const
{
    Restored restored;

    // A refused document is recognised by its invalid tree; values is empty then.
    if (! xml.getTagName().equalsIgnoreCase (rootType.toString()))
        return restored;

    restored.tree = juce::ValueTree::fromXml (xml);

    if (! restored.tree.isValid())
        return restored;

    ensureNameChildFirst (restored.tree);
    restored.values.reserve (static_cast<size_t> (restored.tree.getNumChildren()) + appendedIds.size());
    std::vector<bool> mentioned (appendedIds.size(), false);

    for (auto child : restored.tree)
    {
        // The framework connects every child that carries a registered "id", whatever its
        // type is, so every such child is checked.
        const auto* p = find (child);

        // An id counts as mentioned even without a value, so that no second child with the same id
        // is appended later.
        if (p != nullptr && p->appendedIndex >= 0)
            mentioned[static_cast<size_t> (p->appendedIndex)] = true;

        const auto* stored = child.getPropertyPointer (valueProperty);

        if (p == nullptr || stored == nullptr)
            continue;

        const auto value = legalValue (*stored, *p->parameter);
        child.setProperty (valueProperty, static_cast<double> (value), nullptr);
        restored.values.push_back ({ p->liveValue, value });
    }

    addMissingAppended (restored, mentioned);

    if (const auto seed = readSeed (restored.tree))
    {
        restored.seed = *seed;
        setSeed (restored.tree, *seed);
    }
    else
    {
        // An unusable seed is removed rather than kept, so seedOf on this tree gives the same
        // default as restored.seed.
        restored.seed = BeatChance::defaultSeed;
        restored.tree.removeProperty (seedProperty, nullptr);
    }

    return restored;
}

// Fills in only appended parameters; an original one that is absent from the stored tree stays
// absent and gets no entry in values.
void StateTree::addMissingAppended (Restored& restored, const std::vector<bool>& mentioned) const
{
    for (size_t i = 0; i < appendedIds.size(); ++i)
    {
        if (mentioned[i])
            continue;

        const auto& p = index.at (appendedIds[i]);
        // getDefaultValue is normalised, whereas the tree and the live values hold real units.
        const auto value = p.parameter->convertFrom0to1 (p.parameter->getDefaultValue());
        juce::ValueTree child (paramType);
        child.setProperty (idProperty, appendedIds[i], nullptr);
        child.setProperty (valueProperty, static_cast<double> (value), nullptr);
        restored.tree.appendChild (child, nullptr);
        restored.values.push_back ({ p.liveValue, value });
    }
}

void StateTree::ensureNameChildFirst (juce::ValueTree& tree)
{
    const auto first = tree.getChild (0);

    if (first.hasType (nameType) && first.getNumProperties() > 0)
        return;

    auto nameChild = tree.getChildWithName (nameType);

    if (! nameChild.isValid() || nameChild.getNumProperties() == 0)
    {
        tree.removeChild (nameChild, nullptr);
        nameChild = makeNameChild (untitled);
    }

    // A node must leave its parent before it can be inserted elsewhere; the handle keeps it alive
    // meanwhile. Children a, name, b become name, a, b. For a newly made child this removal does
    // nothing.
    tree.removeChild (nameChild, nullptr);
    tree.addChild (nameChild, 0, nullptr);
}

float StateTree::legalValue (const juce::var& stored, const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto number = readNumber (stored);

    // NaN has to be caught before the clamp, since its comparisons are all false and it would pass
    // through. Infinities need no such case: they clamp to an end of the range.
    if (! number.has_value() || std::isnan (*number))
        return parameter.convertFrom0to1 (parameter.getDefaultValue());

    // Clamp in double first: a float conversion of a huge double is undefined.
    const auto clamped = juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), *number);
    // For a range of 0 to 10 in steps of 1, "3.4" becomes 3 and "1e300" becomes 10.
    return range.snapToLegalValue (static_cast<float> (clamped));
}
