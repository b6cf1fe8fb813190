/*
 * Lists every parameter once, in the order hosts index them, and hands each to a visitor with its
 * ID, its family and its own default. walkLayout alone fixes the order and yields small Entry
 * values; idOf, familyOf and defaultOf turn each into what forEach passes on. The same walk runs
 * at compile time against ParameterPositions, so a position that disagrees stops the build. A new
 * kind of parameter needs a family, a Kind, a visit at the end of the walk and a case in
 * positionOf, idOf and familyOf, besides its entries in ParameterIds and ParameterPositions.
 */
#include "ParameterCatalogue.h"

#include "ParameterIds.h"
#include "ParameterPositions.h"

#include <initializer_list>
#include <iterator>

namespace
{
    // A family reads name, minimum, maximum, step, default and three flags; a step of 0 leaves the
    // value continuous. In all the tables here the second flag is set exactly where the step is 1,
    // and the third exactly where the range is also 0 to 1, a pattern to keep when adding one.
    // This is the one family with the first flag off.
    constexpr ParameterFamily loadSaveStateFamily       { "loadSaveState",         0.0f, 1.0f, 1.0f, 0.0f, false, true, true };
    // Shared by three kinds: the global count, the one of each row and the one of each beat. A
    // change of range here reaches all of them.
    constexpr ParameterFamily barsToRepeatOverFamily    { "barsToRepeatOver",      1.0f, 32.0f, 1.0f, 1.0f, true, true, false };
    constexpr ParameterFamily rhythmOnOffFamily         { "RhythmOnOff",           0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    // The half step allows bars such as 4.5 beats, so this value must not be treated as a whole
    // number.
    constexpr ParameterFamily numberOfBeatsFamily       { "selectedNumberOfBeats", 1.0f, 32.0f, 0.5f, 4.0f, true, false, false };
    // The default passed to the visitor comes from defaultOf, which has its own 36, so a new base
    // note has to be changed in both places.
    constexpr ParameterFamily midiNoteNumberFamily      { "midiNoteNumber",        1.0f, 127.0f, 1.0f, 36.0f, true, true, false };
    constexpr ParameterFamily beatLengthFamily          { "beatLength",            0.0f, 1.0f, 0.0f, 0.4f, true, false, false };
    constexpr ParameterFamily beatOnOffFamily           { "beatOnOff",             0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    constexpr ParameterFamily barOnOffFamily            { "barOnOff",              0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    constexpr ParameterFamily barVelocityFamily         { "barVelocity",           0.0f, 1.0f, 0.0f, 1.0f, true, false, false };
    constexpr ParameterFamily swingFamily               { "userSetSwing",          -1.0f, 1.0f, 0.0f, 0.0f, true, false, false };
    constexpr ParameterFamily beatLengthPerBeatFamily   { "userSetbeatLength",     0.0f, 1.0f, 0.0f, 0.4f, true, false, false };
    constexpr ParameterFamily velocityFamily            { "velocity",              0.0f, 1.0f, 0.0f, 0.75f, true, false, false };
    constexpr ParameterFamily probabilityFamily         { "probability",           0.0f, 1.0f, 0.0f, 1.0f,  true, false, false };
    constexpr ParameterFamily ratchetFamily             { "ratchet",               1.0f, 8.0f, 1.0f, 1.0f,  true, true,  false };
    constexpr ParameterFamily midiChannelFamily         { "midiChannel",           1.0f, 16.0f, 1.0f, 1.0f, true, true,  false };
    constexpr ParameterFamily lengthPerBeatFamily       { "lengthPerBeat",         0.0f, 1.0f, 1.0f, 0.0f, true, true,  true };
    constexpr ParameterFamily conditionFamily           { "condition",             0.0f, 8.0f, 1.0f, 0.0f, true, true,  false };
    constexpr ParameterFamily fillFamily                { "fill",                  0.0f, 1.0f, 1.0f, 0.0f, true, true,  true };
    // The range starts one below the lowest MIDI note, so the default of -1 cannot be mistaken for
    // a key.
    constexpr ParameterFamily fillNoteFamily            { "inputFillNote",         -1.0f, 127.0f, 1.0f, -1.0f, true, true, false };

    // The twelve global swing and humanisation parameters; their name is their ID.
    constexpr ParameterFamily globalFamilies[] = {
        { ParameterIds::humanisationScalingFactor,     0.0f, 1.0f, 0.0f, 0.01f, true, false, false },
        { ParameterIds::humanisationPopThreshold,      0.0f, 1.0f, 0.0f, 0.4f,  true, false, false },
        { ParameterIds::humanisationPopScalingFactor,  0.0f, 1.0f, 0.0f, 0.4f,  true, false, false },
        { ParameterIds::humanisationEmphasiseOne,      0.0f, 1.0f, 1.0f, 1.0f,  true, true,  true },
        { ParameterIds::humanisationEmphasiseTheCount, 0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { ParameterIds::humanisationFunctionSetting,   0.0f, 2.0f, 1.0f, 0.0f,  true, true,  false },
        { ParameterIds::pushPullSineSwing,             0.0f, 1.0f, 1.0f, 1.0f,  true, true,  true },
        { ParameterIds::pushPullPhaseInvert,           0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { ParameterIds::pushPullMagnitude,             0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { ParameterIds::pushPullSwingReset,            0.0f, 1.0f, 1.0f, 0.0f,  true, true,  true },
        { ParameterIds::pushPullPwm,                   0.0f, 1.0f, 0.0f, 0.0f,  true, false, false },
        { ParameterIds::pushPullRateOfSwingInBars,     0.0f, 1.0f, 0.0f, 0.0f,  true, false, false },
    };

    // The switch that lets the twelve act; off, the notes do not depend on them.
    constexpr ParameterFamily humaniseFamily { ParameterIds::humanise, 0.0f, 1.0f, 1.0f, 0.0f, true, true, true };

    // The control keys' settings (mode 0 off, 1 gate, 2 latch); their name is their ID.
    constexpr ParameterFamily liveInputFamilies[] = {
        { "inputMode",      0.0f, 2.0f,   1.0f, 0.0f,   true, true, false },
        { "inputTranspose", 0.0f, 1.0f,   1.0f, 0.0f,   true, true, true },
        { "inputRootNote",  0.0f, 127.0f, 1.0f, 60.0f,  true, true, false },
        { "inputChannel",   0.0f, 16.0f,  1.0f, 0.0f,   true, true, false },
        { "inputLowNote",   0.0f, 127.0f, 1.0f, 0.0f,   true, true, false },
        { "inputHighNote",  0.0f, 127.0f, 1.0f, 127.0f, true, true, false },
    };

    // One parameter of the layout: what it is, and its row, beat and bar, or which of the
    // globals or the control keys' settings it is.
    enum class Kind
    {
        // The order of the enumerators carries no meaning; host order comes from walkLayout alone.
        loadSaveState, globalBarsToRepeatOver,
        rhythmOnOff, selectedNumberOfBeats, rowBarsToRepeatOver, midiNoteNumber, beatLength,
        beatOnOff, beatBarsToRepeatOver, barOnOff, barVelocity, userSetSwing, userSetBeatLength, velocity,
        global, probability, ratchet, midiChannel, liveInput, humanise, lengthPerBeat, condition,
        fill, inputFillNote
    };

    // Names one parameter without building its ID, so the walk can run at compile time, where no
    // juce::String is needed.
    struct Entry
    {
        Kind kind;
        // Rows count from 0, but beats and bars from 1, so a beat or bar of 0 means the parameter
        // has none. index is used by the two table kinds, global and liveInput, and counts from 0.
        int row = 0, beat = 0, bar = 0, index = 0;
    };

    // Every parameter in host order (hosts address parameters by index, so new ones are only
    // ever appended).
    template <typename Visit>
    constexpr void walkLayout (Visit&& visit)
    {
        // The walk is shared by the compile-time check and forEach, so the order that is checked
        // is the order that is delivered. These two take positions 0 and 1.
        visit (Entry { Kind::loadSaveState });
        visit (Entry { Kind::globalBarsToRepeatOver });

        // A row takes 5 + 32 * 69 = 2213 positions, so row 0 starts at 2 and row 1 at 2215. The
        // pattern sizes are therefore part of the layout: changing the number of rows, beats or
        // bars would move the parameters that follow.
        for (int r = 0; r < PatternSize::numRows; ++r)
        {
            for (auto kind : { Kind::rhythmOnOff, Kind::selectedNumberOfBeats, Kind::rowBarsToRepeatOver, Kind::midiNoteNumber, Kind::beatLength })
                visit (Entry { kind, r });

            // A beat takes 2 + 32 * 2 + 3 = 69 positions. For row 0, beat 1 starts at 7, its first
            // bar pair is at 9 and 10, its last three values are at 73 to 75, and beat 2 starts at
            // 76.
            for (int b = 1; b <= PatternSize::numBeats; ++b)
            {
                visit (Entry { Kind::beatOnOff, r, b });
                visit (Entry { Kind::beatBarsToRepeatOver, r, b });

                for (int k = 1; k <= PatternSize::numBars; ++k)
                {
                    visit (Entry { Kind::barOnOff, r, b, k });
                    visit (Entry { Kind::barVelocity, r, b, k });
                }

                visit (Entry { Kind::userSetSwing, r, b });
                visit (Entry { Kind::userSetBeatLength, r, b });
                visit (Entry { Kind::velocity, r, b });
            }
        }

        // With five rows the globals start at 2 + 5 * 2213 = 11067 and, being twelve, end at
        // 11078.
        for (int i = 0; i < static_cast<int> (std::size (globalFamilies)); ++i)
            visit (Entry { Kind::global, 0, 0, 0, i });

        // Appended after the original layout, so every earlier index, ID and stored state
        // stays valid.
        for (int r = 0; r < PatternSize::numRows; ++r)
        {
            // Probability and ratchet alternate beat by beat instead of forming two blocks: row 0
            // has them at 11079 and 11080 for beat 1, then at 11081 and 11082 for beat 2.
            for (int b = 1; b <= PatternSize::numBeats; ++b)
            {
                visit (Entry { Kind::probability, r, b });
                visit (Entry { Kind::ratchet, r, b });
            }
        }

        for (int r = 0; r < PatternSize::numRows; ++r)
            visit (Entry { Kind::midiChannel, r });

        // Follows the order of the table, so inserting or swapping entries there changes host
        // indices just as moving a visit here would.
        for (int i = 0; i < static_cast<int> (std::size (liveInputFamilies)); ++i)
            visit (Entry { Kind::liveInput, 0, 0, 0, i });

        visit (Entry { Kind::humanise });

        for (int r = 0; r < PatternSize::numRows; ++r)
            visit (Entry { Kind::lengthPerBeat, r });

        // One block of 5 * 32 = 160 positions, a row's 32 beats staying together.
        for (int r = 0; r < PatternSize::numRows; ++r)
            for (int b = 1; b <= PatternSize::numBeats; ++b)
                visit (Entry { Kind::condition, r, b });

        // These two end the walk. A further parameter is visited after them, even if it belongs to
        // a row or a beat.
        visit (Entry { Kind::fill });
        visit (Entry { Kind::inputFillNote });
    }

    // The position ParameterPositions gives the parameter.
    constexpr int positionOf (const Entry& e)
    {
        namespace P = ParameterPositions;

        // Written apart from the walk on purpose of comparison: ParameterPositions computes each
        // position from row, beat and bar, while the walk only counts, so an error in either shows
        // as a difference.
        switch (e.kind)
        {
            case Kind::loadSaveState:           return P::loadSaveState;
            case Kind::globalBarsToRepeatOver:  return P::globalBarsToRepeatOver;
            case Kind::rhythmOnOff:             return P::rhythmOnOff (e.row);
            case Kind::selectedNumberOfBeats:   return P::selectedNumberOfBeats (e.row);
            case Kind::rowBarsToRepeatOver:     return P::rowBarsToRepeatOver (e.row);
            case Kind::midiNoteNumber:          return P::midiNoteNumber (e.row);
            case Kind::beatLength:              return P::beatLength (e.row);
            case Kind::beatOnOff:               return P::beatOnOff (e.row, e.beat);
            case Kind::beatBarsToRepeatOver:    return P::beatBarsToRepeatOver (e.row, e.beat);
            case Kind::barOnOff:                return P::barOnOff (e.row, e.beat, e.bar);
            case Kind::barVelocity:             return P::barVelocity (e.row, e.beat, e.bar);
            case Kind::userSetSwing:            return P::userSetSwing (e.row, e.beat);
            case Kind::userSetBeatLength:       return P::userSetBeatLength (e.row, e.beat);
            case Kind::velocity:                return P::velocity (e.row, e.beat);
            // The table kinds have one named position for their first entry and count on from it:
            // index 11 gives 11067 + 11 = 11078.
            case Kind::global:                  return P::humanisationScalingFactor + e.index;
            case Kind::probability:             return P::probability (e.row, e.beat);
            case Kind::ratchet:                 return P::ratchet (e.row, e.beat);
            case Kind::midiChannel:             return P::midiChannel (e.row);
            case Kind::liveInput:               return P::inputMode + e.index;
            case Kind::humanise:                return P::humanise;
            case Kind::lengthPerBeat:           return P::lengthPerBeat (e.row);
            case Kind::condition:               return P::condition (e.row, e.beat);
            case Kind::fill:                    return P::fill;
            case Kind::inputFillNote:           return P::inputFillNote;
        }

        // Reached only by a Kind without a case. No walk position is negative, so visiting such a
        // Kind fails the compile-time check.
        return -1;
    }

    // Counts through the walk and compares each running number with the formula's position for the
    // same entry.
    constexpr bool positionsFollowTheWalk()
    {
        int next = 0;
        bool agree = true;

        walkLayout ([&] (const Entry& e)
        {
            // The walk cannot be left early, so the result is accumulated; once false it stays
            // false.
            agree = agree && positionOf (e) == next;
            ++next;
        });

        // The total is compared as well, because a walk that stopped short of the last parameters
        // would agree at each position it did visit.
        return agree && next == ParameterPositions::count;
    }

    static_assert (positionsFollowTheWalk(), "a parameter's position differs from its place in the catalogue's walk");
    // The IDs, the positions and the walk must all give the same number of parameters, so adding
    // one means updating each of them.
    static_assert (ParameterPositions::count == ParameterIds::numParameters);
    static_assert (ParameterPositions::numOriginal == ParameterIds::numOriginalParameters);

    // The globals and the control keys' settings by the position ParameterPositions names
    // them at: the names must follow the catalogue's order.
    static_assert (ParameterPositions::pushPullRateOfSwingInBars - ParameterPositions::humanisationScalingFactor + 1 == static_cast<int> (std::size (globalFamilies)));
    // Last minus first plus one is the number of entries, here 5 + 1 = 6. This checks the size,
    // not which name stands where, so the order of the table has to be matched to the position
    // names by hand.
    static_assert (ParameterPositions::inputHighNote - ParameterPositions::inputMode + 1 == static_cast<int> (std::size (liveInputFamilies)));

    // Builds the ID for an entry, passing rows from 0 and beats and bars from 1, just as the walk
    // supplies them.
    juce::String idOf (const Entry& e)
    {
        const auto r = e.row;
        const auto b = e.beat;

        switch (e.kind)
        {
            case Kind::loadSaveState:           return ParameterIds::loadSaveState;
            case Kind::globalBarsToRepeatOver:  return ParameterIds::globalBarsToRepeatOver;
            case Kind::rhythmOnOff:             return ParameterIds::rhythmOnOff (r);
            case Kind::selectedNumberOfBeats:   return ParameterIds::selectedNumberOfBeats (r);
            case Kind::rowBarsToRepeatOver:     return ParameterIds::rowBarsToRepeatOver (r);
            case Kind::midiNoteNumber:          return ParameterIds::midiNoteNumber (r);
            case Kind::beatLength:              return ParameterIds::beatLength (r);
            case Kind::beatOnOff:               return ParameterIds::beatOnOff (r, b);
            case Kind::beatBarsToRepeatOver:    return ParameterIds::beatBarsToRepeatOver (r, b);
            case Kind::barOnOff:                return ParameterIds::barOnOff (r, b, e.bar);
            case Kind::barVelocity:             return ParameterIds::barVelocity (r, b, e.bar);
            case Kind::userSetSwing:            return ParameterIds::userSetSwing (r, b);
            case Kind::userSetBeatLength:       return ParameterIds::userSetBeatLength (r, b);
            case Kind::velocity:                return ParameterIds::velocity (r, b);
            // For the table kinds the family's name is the whole ID, since each entry describes a
            // single parameter.
            case Kind::global:                  return globalFamilies[e.index].name;
            case Kind::probability:             return ParameterIds::probability (r, b);
            case Kind::ratchet:                 return ParameterIds::ratchet (r, b);
            case Kind::midiChannel:             return ParameterIds::midiChannel (r);
            case Kind::liveInput:               return liveInputFamilies[e.index].name;
            case Kind::humanise:                return humaniseFamily.name;
            case Kind::lengthPerBeat:           return ParameterIds::lengthPerBeat (r);
            case Kind::condition:               return ParameterIds::condition (r, b);
            case Kind::fill:                    return ParameterIds::fill;
            case Kind::inputFillNote:           return ParameterIds::inputFillNote;
        }

        // Unlike positionOf, this switch is not covered by the static checks: a Kind without a
        // case here would reach the visitor with an empty ID.
        return {};
    }

    // Returns a reference to one of the constants above, which live as long as the program, so a
    // visitor may keep the address.
    const ParameterFamily& familyOf (const Entry& e)
    {
        switch (e.kind)
        {
            case Kind::loadSaveState:           return loadSaveStateFamily;
            case Kind::globalBarsToRepeatOver:  return barsToRepeatOverFamily;
            case Kind::rhythmOnOff:             return rhythmOnOffFamily;
            case Kind::selectedNumberOfBeats:   return numberOfBeatsFamily;
            case Kind::rowBarsToRepeatOver:     return barsToRepeatOverFamily;
            case Kind::midiNoteNumber:          return midiNoteNumberFamily;
            case Kind::beatLength:              return beatLengthFamily;
            case Kind::beatOnOff:               return beatOnOffFamily;
            case Kind::beatBarsToRepeatOver:    return barsToRepeatOverFamily;
            case Kind::barOnOff:                return barOnOffFamily;
            case Kind::barVelocity:             return barVelocityFamily;
            case Kind::userSetSwing:            return swingFamily;
            case Kind::userSetBeatLength:       return beatLengthPerBeatFamily;
            case Kind::velocity:                return velocityFamily;
            case Kind::global:                  return globalFamilies[e.index];
            case Kind::probability:             return probabilityFamily;
            case Kind::ratchet:                 return ratchetFamily;
            case Kind::midiChannel:             return midiChannelFamily;
            case Kind::liveInput:               return liveInputFamilies[e.index];
            case Kind::humanise:                return humaniseFamily;
            case Kind::lengthPerBeat:           return lengthPerBeatFamily;
            case Kind::condition:               return conditionFamily;
            case Kind::fill:                    return fillFamily;
            case Kind::inputFillNote:           return fillNoteFamily;
        }

        // Only there so that each path returns something; a new Kind left out of the switch would
        // silently take on this family's range and flags.
        return loadSaveStateFamily;
    }

    // Every family's default, but each row's note: row r plays note 36 + r.
    float defaultOf (const Entry& e)
    {
        // With five rows this gives notes 36, 37, 38, 39 and 40, all inside the family's range of
        // 1 to 127.
        return e.kind == Kind::midiNoteNumber ? 36.0f + static_cast<float> (e.row) : familyOf (e).defaultValue;
    }
}

void ParameterCatalogue::forEach (const std::function<void (const juce::String&, const ParameterFamily&, float)>& visit)
{
    // The ID is a temporary that lives until visit returns, so a visitor that needs it longer has
    // to copy the string. The visitor must not be empty, as calling an empty std::function throws.
    walkLayout ([&visit] (const Entry& e) { visit (idOf (e), familyOf (e), defaultOf (e)); });
}
