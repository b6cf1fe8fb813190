/*
 * Turns whole-row actions into lists of parameter changes. Live values are read through pointers
 * looked up once in the constructor, and nothing here writes them: each action ends in a single
 * call to edits.apply. The on/off actions share setOnOffs, while rotate, copy and paste carry
 * whole beats as value lists that valuesOf reads and store pairs with IDs again. That pairing
 * rests on the field order set in the constructor.
 */
#include "RowTools.h"

#include "pattern/BeatsPerBar.h"
#include "pattern/ParameterIds.h"

#include <cmath>

// The ID members are declared before the pointers, so they are already built when the pointers are
// looked up with them.
RowTools::RowTools (juce::AudioProcessorValueTreeState& state, PatternEdits& e, int r)
    : edits (e),
      numberOfBeatsId (ParameterIds::selectedNumberOfBeats (r)),
      noteLengthId (ParameterIds::beatLength (r)),
      lengthPerBeatId (ParameterIds::lengthPerBeat (r)),
      numberOfBeats (state.getRawParameterValue (numberOfBeatsId)),
      noteLength (state.getRawParameterValue (noteLengthId)),
      lengthPerBeat (state.getRawParameterValue (lengthPerBeatId))
{
    for (int b = 1; b <= PatternSize::numBeats; ++b)
    {
        BeatFields fields;
        // The on/off ID must stay first: setOnOffs writes to ids.front() and invert reads
        // values.front().
        fields.ids = { ParameterIds::beatOnOff (r, b),
                       ParameterIds::beatBarsToRepeatOver (r, b),
                       ParameterIds::userSetSwing (r, b),
                       ParameterIds::userSetBeatLength (r, b),
                       ParameterIds::velocity (r, b),
                       ParameterIds::probability (r, b),
                       ParameterIds::ratchet (r, b),
                       ParameterIds::condition (r, b) };

        for (int k = 1; k <= PatternSize::numBars; ++k)
        {
            fields.ids.push_back (ParameterIds::barOnOff (r, b, k));
            fields.ids.push_back (ParameterIds::barVelocity (r, b, k));
        }

        // Filled in the order of the IDs, so values[i] is the live value of ids[i].
        for (const auto& id : fields.ids)
            fields.values.push_back (state.getRawParameterValue (id));

        beats.push_back (std::move (fields));
    }
}

std::vector<bool> RowTools::euclidean (int hits, int steps, int rotation)
{
    if (steps < 1)
        return {};

    // Clamping first keeps steps - hits from going negative before it is cast to an unsigned size.
    hits = juce::jlimit (0, steps, hits);

    // Bjorklund's grouping: start with k one-step groups holding a hit and n - k holding a
    // rest, then keep appending one remainder group to each leading group until at most one
    // remainder group is left.
    std::vector<std::vector<bool>> leading ((size_t) hits, std::vector<bool> { true });
    std::vector<std::vector<bool>> remainder ((size_t) (steps - hits), std::vector<bool> { false });

    // For 3 of 8, three "x" and five "." become three "x." and two ".", then two "x.." and one
    // "x.", which ends the loop with x..x..x. as the result. With no hits, or a hit on every step,
    // one list is empty and the loop never runs.
    while (! leading.empty() && ! remainder.empty())
    {
        const auto pairs = juce::jmin (leading.size(), remainder.size());
        std::vector<std::vector<bool>> joined (leading.begin(), leading.begin() + (long) pairs);

        for (size_t i = 0; i < pairs; ++i)
            joined[i].insert (joined[i].end(), remainder[i].begin(), remainder[i].end());

        // Only one list can have groups left over after pairing; with equal sizes the rest is
        // empty and the grouping is done.
        auto rest = leading.size() > pairs ? std::vector<std::vector<bool>> (leading.begin() + (long) pairs, leading.end())
                                           : std::vector<std::vector<bool>> (remainder.begin() + (long) pairs, remainder.end());
        leading = std::move (joined);
        remainder = std::move (rest);

        if (remainder.size() <= 1)
            break;
    }

    std::vector<bool> pattern;
    for (const auto* groups : { &leading, &remainder })
        for (const auto& group : *groups)
            pattern.insert (pattern.end(), group.begin(), group.end());

    // The remainder of a negative number is negative in C++, so steps is added before the second
    // one: rotation -1 over 8 steps gives a shift of 7.
    const auto shift = ((rotation % steps) + steps) % steps;
    std::vector<bool> rotated ((size_t) steps);

    for (int i = 0; i < steps; ++i)
        rotated[(size_t) ((i + shift) % steps)] = pattern[(size_t) i];

    return rotated;
}

int RowTools::visibleBeats() const
{
    return BeatsPerBar::shown (numberOfBeats->load());
}

void RowTools::setOnOffs (const juce::String& name, const std::function<bool (int)>& on)
{
    std::vector<PatternEdits::Change> changes;

    for (int i = 0; i < visibleBeats(); ++i)
        changes.push_back ({ beats[(size_t) i].ids.front(), on (i) ? 1.0f : 0.0f });

    edits.apply (name, changes);
}

void RowTools::euclideanFill (int hits, int rotation)
{
    const auto pattern = euclidean (hits, visibleBeats(), rotation);
    setOnOffs ("euclidean fill", [&pattern] (int i) { return pattern[(size_t) i]; });
}

std::vector<float> RowTools::valuesOf (int beatIndex) const
{
    std::vector<float> values;
    values.reserve (beats[(size_t) beatIndex].values.size());

    for (const auto* field : beats[(size_t) beatIndex].values)
        values.push_back (field->load());

    return values;
}

// Stops at the shorter list, so fields without a value get no change.
void RowTools::store (std::vector<PatternEdits::Change>& changes, int beatIndex, const std::vector<float>& values) const
{
    const auto& ids = beats[(size_t) beatIndex].ids;

    for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
        changes.push_back ({ ids[i], values[i] });
}

void RowTools::rotate (bool toTheLeft)
{
    // All sources are read before apply runs, so no beat is read after being overwritten. With 4
    // visible beats, a left turn sends index 0 to (0 + 3) % 4 = 3 and index 1 to 0; each target
    // occurs once, as apply requires.
    const auto n = visibleBeats();
    std::vector<PatternEdits::Change> changes;

    // Left: beat 2 becomes beat 1 and beat 1 the last visible beat; right the other way.
    for (int i = 0; i < n; ++i)
        store (changes, toTheLeft ? (i + n - 1) % n : (i + 1) % n, valuesOf (i));

    edits.apply (toTheLeft ? "rotate row left" : "rotate row right", changes);
}

void RowTools::invert()
{
    setOnOffs ("invert row", [this] (int i) { return beats[(size_t) i].values.front()->load() == 0.0f; });
}

void RowTools::allOn()
{
    setOnOffs ("all beats on", [] (int) { return true; });
}

void RowTools::clear()
{
    setOnOffs ("clear row", [] (int) { return false; });
}

RowTools::Pattern RowTools::copy() const
{
    Pattern pattern { numberOfBeats->load(), noteLength->load(), lengthPerBeat->load(), {} };

    // Hidden beats are copied too, so a later paste also sets the beats that appear when the row
    // is lengthened.
    for (int i = 0; i < PatternSize::numBeats; ++i)
        pattern.beats.push_back (valuesOf (i));

    return pattern;
}

void RowTools::paste (const Pattern& pattern)
{
    std::vector<PatternEdits::Change> changes { { numberOfBeatsId, pattern.beatsPerBar },
                                                { noteLengthId, pattern.noteLength },
                                                { lengthPerBeatId, pattern.lengthPerBeat } };

    // A pattern with fewer beats leaves the row's remaining beats unchanged.
    for (int i = 0; i < PatternSize::numBeats && i < (int) pattern.beats.size(); ++i)
        store (changes, i, pattern.beats[(size_t) i]);

    edits.apply ("paste row", changes);
}

std::optional<RowTools::Pattern>& RowTools::clipboard()
{
    // Empty until a caller stores a pattern through the returned reference, so check it before
    // pasting.
    static std::optional<Pattern> copied;
    return copied;
}
