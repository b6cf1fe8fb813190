/*
 * Edits the pattern of one rhythm row: Euclidean fill, rotate, invert, all on, clear, copy and
 * paste. The constructor collects pointers to the row's live parameter values, and the edits load
 * and store through them directly, with no range check and no call to parameter listeners. A beat
 * is handled as a flat list of values whose order the constructor fixes, which lets valuesOf and
 * store move a whole beat at once. Copy and paste cover hidden beats too; the other edits stop at
 * the last visible one.
 */
#include "RowTools.h"

#include "engine/ParameterIds.h"

#include <cmath>

// The pointers belong to state, which must outlive this object.
RowTools::RowTools (juce::AudioProcessorValueTreeState& state, int r)
    : numberOfBeats (state.getRawParameterValue (ParameterIds::selectedNumberOfBeats (r))),
      noteLength (state.getRawParameterValue (ParameterIds::beatLength (r)))
{
    for (int b = 1; b <= ParameterIds::numBeats; ++b)
    {
        // Position carries the meaning: seven beat fields, then an on/off and velocity pair per
        // bar, so bar 1 sits at 7 and 8 and bar 2 at 9 and 10. Copied patterns rely on this order
        // when they are stored again.
        BeatFields fields { state.getRawParameterValue (ParameterIds::beatOnOff (r, b)),
                            state.getRawParameterValue (ParameterIds::beatBarsToRepeatOver (r, b)),
                            state.getRawParameterValue (ParameterIds::userSetSwing (r, b)),
                            state.getRawParameterValue (ParameterIds::userSetBeatLength (r, b)),
                            state.getRawParameterValue (ParameterIds::velocity (r, b)),
                            state.getRawParameterValue (ParameterIds::probability (r, b)),
                            state.getRawParameterValue (ParameterIds::ratchet (r, b)) };

        for (int k = 1; k <= ParameterIds::numBars; ++k)
        {
            fields.push_back (state.getRawParameterValue (ParameterIds::barOnOff (r, b, k)));
            fields.push_back (state.getRawParameterValue (ParameterIds::barVelocity (r, b, k)));
        }

        // Must come before the move below, which empties fields.
        onOff.push_back (fields.front());
        beats.push_back (std::move (fields));
    }
}

std::vector<bool> RowTools::euclidean (int hits, int steps, int rotation)
{
    if (steps < 1)
        return {};

    hits = juce::jlimit (0, steps, hits);

    // Bjorklund's grouping: start with k one-step groups holding a hit and n - k holding a
    // rest, then keep appending one remainder group to each leading group until at most one
    // remainder group is left.
    std::vector<std::vector<bool>> leading ((size_t) hits, std::vector<bool> { true });
    std::vector<std::vector<bool>> remainder ((size_t) (steps - hits), std::vector<bool> { false });

    // For 3 hits in 8 steps, three [1] and five [0] become three [10] and two [0], then two [100]
    // and one [10], which ends the loop with 10010010. With no hits or no rests, one list is empty
    // and the loop is skipped.
    while (! leading.empty() && ! remainder.empty())
    {
        const auto pairs = juce::jmin (leading.size(), remainder.size());
        std::vector<std::vector<bool>> joined (leading.begin(), leading.begin() + (long) pairs);

        for (size_t i = 0; i < pairs; ++i)
            joined[i].insert (joined[i].end(), remainder[i].begin(), remainder[i].end());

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

    // In C++ the remainder of a negative number is not positive, so it is lifted into range: -1 in
    // 8 steps becomes 7. A shift of 1 moves each hit one step later.
    const auto shift = ((rotation % steps) + steps) % steps;
    std::vector<bool> rotated ((size_t) steps);

    for (int i = 0; i < steps; ++i)
        rotated[(size_t) ((i + shift) % steps)] = pattern[(size_t) i];

    return rotated;
}

int RowTools::visibleBeats() const
{
    // As the engine reads it: within 1 to 32 whatever was stored.
    const auto value = numberOfBeats->load();
    // The comparison is also false for NaN, which therefore gives 1.
    const auto n = value >= 1.0f ? juce::jmin (value, static_cast<float> (ParameterIds::numBeats)) : 1.0f;
    return static_cast<int> (std::ceil (n));
}

void RowTools::setOnOff (int beatIndex, bool on)
{
    onOff[(size_t) beatIndex]->store (on ? 1.0f : 0.0f);
}

void RowTools::euclideanFill (int hits, int rotation)
{
    // Hits beyond the visible count are clamped by euclidean, and hidden beats keep their state.
    const auto pattern = euclidean (hits, visibleBeats(), rotation);

    for (size_t i = 0; i < pattern.size(); ++i)
        setOnOff ((int) i, pattern[i]);
}

std::vector<float> RowTools::valuesOf (int beatIndex) const
{
    std::vector<float> values;
    values.reserve (beats[(size_t) beatIndex].size());

    for (const auto* field : beats[(size_t) beatIndex])
        values.push_back (field->load());

    return values;
}

void RowTools::store (int beatIndex, const std::vector<float>& values)
{
    const auto& fields = beats[(size_t) beatIndex];

    for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
        fields[i]->store (values[i]);
}

void RowTools::rotate (bool toTheLeft)
{
    const auto n = visibleBeats();
    // All values are read before the first store, because storing in place would overwrite beats
    // not yet read.
    std::vector<std::vector<float>> values;

    for (int i = 0; i < n; ++i)
        values.push_back (valuesOf (i));

    // Left: beat 2 becomes beat 1 and beat 1 the last visible beat; right the other way.
    for (int i = 0; i < n; ++i)
        store (toTheLeft ? (i + n - 1) % n : (i + 1) % n, values[(size_t) i]);
}

void RowTools::invert()
{
    // Exactly 0 counts as off and anything else as on.
    for (int i = 0; i < visibleBeats(); ++i)
        setOnOff (i, onOff[(size_t) i]->load() == 0.0f);
}

void RowTools::allOn()
{
    for (int i = 0; i < visibleBeats(); ++i)
        setOnOff (i, true);
}

void RowTools::clear()
{
    for (int i = 0; i < visibleBeats(); ++i)
        setOnOff (i, false);
}

RowTools::Pattern RowTools::copy() const
{
    Pattern pattern { numberOfBeats->load(), noteLength->load(), {} };

    // With hidden beats included, raising the beat count after a paste reveals the source row's
    // beats.
    for (int i = 0; i < ParameterIds::numBeats; ++i)
        pattern.beats.push_back (valuesOf (i));

    return pattern;
}

void RowTools::paste (const Pattern& pattern)
{
    // Stored as given; visibleBeats limits the count when it reads it.
    numberOfBeats->store (pattern.beatsPerBar);
    noteLength->store (pattern.noteLength);

    for (int i = 0; i < ParameterIds::numBeats && i < (int) pattern.beats.size(); ++i)
        store (i, pattern.beats[(size_t) i]);
}

std::optional<RowTools::Pattern>& RowTools::clipboard()
{
    // One copy for the whole process, empty until a caller assigns it, so a pattern can travel
    // between rows.
    static std::optional<Pattern> copied;
    return copied;
}
