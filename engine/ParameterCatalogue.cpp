/*
 * Walks the plug-in's parameters in one fixed order, giving each an ID, a family and a default.
 * The constants hold one entry per kind of parameter; forEach goes through rows, beats and bars,
 * pairs each ID with its family and hands both to the visitor at once, storing nothing itself. A
 * parameter's place in this walk is its index, so a new one belongs at the very end, and
 * reordering the calls or loops would shift the indices after them.
 */
#include "ParameterCatalogue.h"

#include "ParameterIds.h"

namespace
{
    // Here and below, the second flag is true exactly where the step is 1, and the third where the
    // range is also 0 to 1. This is the one family whose first flag is false.
    constexpr ParameterFamily loadSaveStateFamily       { "loadSaveState",         0.0f, 1.0f, 1.0f, 0.0f, false, true, true };
    // Serves three levels, the global value, each row and each beat (barsToRepeatOver,
    // barsToRepeatOver0, barsToRepeatOver0B1), so a new range or default here changes them all.
    constexpr ParameterFamily barsToRepeatOverFamily    { "barsToRepeatOver",      1.0f, 32.0f, 1.0f, 1.0f, true, true, false };
    constexpr ParameterFamily rhythmOnOffFamily         { "RhythmOnOff",           0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    // The step of 0.5 admits half beats such as 3.5, so the second flag is false although the
    // values are stepped.
    constexpr ParameterFamily numberOfBeatsFamily       { "selectedNumberOfBeats", 1.0f, 32.0f, 0.5f, 4.0f, true, false, false };
    constexpr ParameterFamily midiNoteNumberFamily      { "midiNoteNumber",        1.0f, 127.0f, 1.0f, 36.0f, true, true, false };
    constexpr ParameterFamily beatLengthFamily          { "beatLength",            0.0f, 1.0f, 0.0f, 0.4f, true, false, false };
    constexpr ParameterFamily beatOnOffFamily           { "beatOnOff",             0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    constexpr ParameterFamily barOnOffFamily            { "barOnOff",              0.0f, 1.0f, 1.0f, 1.0f, true, true, true };
    constexpr ParameterFamily barVelocityFamily         { "barVelocity",           0.0f, 1.0f, 0.0f, 1.0f, true, false, false };
    constexpr ParameterFamily swingFamily               { "userSetSwing",          -1.0f, 1.0f, 0.0f, 0.0f, true, false, false };
    // The name differs in case from the IDs, which read like userSetBeatLengthR0B1, so it cannot
    // serve as their prefix.
    constexpr ParameterFamily beatLengthPerBeatFamily   { "userSetbeatLength",     0.0f, 1.0f, 0.0f, 0.4f, true, false, false };
    constexpr ParameterFamily velocityFamily            { "velocity",              0.0f, 1.0f, 0.0f, 0.75f, true, false, false };
    constexpr ParameterFamily probabilityFamily         { "probability",           0.0f, 1.0f, 0.0f, 1.0f,  true, false, false };
    constexpr ParameterFamily ratchetFamily             { "ratchet",               1.0f, 8.0f, 1.0f, 1.0f,  true, true,  false };
    constexpr ParameterFamily midiChannelFamily         { "midiChannel",           1.0f, 16.0f, 1.0f, 1.0f, true, true,  false };
    constexpr ParameterFamily lengthPerBeatFamily       { "lengthPerBeat",         0.0f, 1.0f, 1.0f, 0.0f, true, true,  true };
    constexpr ParameterFamily conditionFamily           { "condition",             0.0f, 8.0f, 1.0f, 0.0f, true, true,  false };
    constexpr ParameterFamily fillFamily                { "fill",                  0.0f, 1.0f, 1.0f, 0.0f, true, true,  true };
    // The default of -1 lies below 0, the lowest MIDI note, so it names no key.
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
}

// Most IDs are temporary strings that die when the visit call returns, so a visitor must copy an
// ID it wants to keep. The families are constants that live as long as the program, so their
// addresses may be kept. An empty function throws std::bad_function_call at the first visit.
void ParameterCatalogue::forEach (const std::function<void (const juce::String&, const ParameterFamily&, float)>& visit)
{
    visit (ParameterIds::loadSaveState, loadSaveStateFamily, loadSaveStateFamily.defaultValue);
    visit (ParameterIds::globalBarsToRepeatOver, barsToRepeatOverFamily, barsToRepeatOverFamily.defaultValue);

    // With five rows, 32 beats and 32 bars, a beat takes 5 + 2 * 32 = 69 places and a row 5 + 32 *
    // 69 = 2213, so row r begins at index 2 + 2213 * r.
    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        visit (ParameterIds::rhythmOnOff (r), rhythmOnOffFamily, rhythmOnOffFamily.defaultValue);
        visit (ParameterIds::selectedNumberOfBeats (r), numberOfBeatsFamily, numberOfBeatsFamily.defaultValue);
        visit (ParameterIds::rowBarsToRepeatOver (r), barsToRepeatOverFamily, barsToRepeatOverFamily.defaultValue);
        // The default rises with the row, 36 for row 0 up to 40 for row 4, so a visitor must take
        // the third argument and not the family's own defaultValue.
        visit (ParameterIds::midiNoteNumber (r), midiNoteNumberFamily, 36.0f + static_cast<float> (r));
        visit (ParameterIds::beatLength (r), beatLengthFamily, beatLengthFamily.defaultValue);

        // Beats and bars count from 1 because the number goes straight into the ID, while rows
        // count from 0: the first ID here is beatOnOff0B1.
        for (int b = 1; b <= PatternSize::numBeats; ++b)
        {
            visit (ParameterIds::beatOnOff (r, b), beatOnOffFamily, beatOnOffFamily.defaultValue);
            visit (ParameterIds::beatBarsToRepeatOver (r, b), barsToRepeatOverFamily, barsToRepeatOverFamily.defaultValue);

            for (int k = 1; k <= PatternSize::numBars; ++k)
            {
                // The two values of a bar alternate, on/off then velocity, so they cannot be split
                // into two loops without moving indices.
                visit (ParameterIds::barOnOff (r, b, k), barOnOffFamily, barOnOffFamily.defaultValue);
                visit (ParameterIds::barVelocity (r, b, k), barVelocityFamily, barVelocityFamily.defaultValue);
            }

            visit (ParameterIds::userSetSwing (r, b), swingFamily, swingFamily.defaultValue);
            visit (ParameterIds::userSetBeatLength (r, b), beatLengthPerBeatFamily, beatLengthPerBeatFamily.defaultValue);
            visit (ParameterIds::velocity (r, b), velocityFamily, velocityFamily.defaultValue);
        }
    }

    // These take indices 11067 to 11078 and bring the count to the 11079 of numOriginalParameters.
    for (const auto& family : globalFamilies)
        visit (family.name, family, family.defaultValue);

    // Appended after the original layout, so every earlier index, ID and stored state stays valid.
    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        // Probability and ratchet alternate beat by beat: the pair of row r, beat b starts at
        // 11079 + 2 * (32 * r + b - 1), so row 1, beat 3 has 11147 and 11148.
        for (int b = 1; b <= PatternSize::numBeats; ++b)
        {
            visit (ParameterIds::probability (r, b), probabilityFamily, probabilityFamily.defaultValue);
            visit (ParameterIds::ratchet (r, b), ratchetFamily, ratchetFamily.defaultValue);
        }
    }

    for (int r = 0; r < PatternSize::numRows; ++r)
        visit (ParameterIds::midiChannel (r), midiChannelFamily, midiChannelFamily.defaultValue);

    for (const auto& family : liveInputFamilies)
        visit (family.name, family, family.defaultValue);

    // Stands apart from the twelve values it switches, since placing it beside them would shift
    // the indices from 11079 on.
    visit (humaniseFamily.name, humaniseFamily, humaniseFamily.defaultValue);

    for (int r = 0; r < PatternSize::numRows; ++r)
        visit (ParameterIds::lengthPerBeat (r), lengthPerBeatFamily, lengthPerBeatFamily.defaultValue);

    // One value per beat, row by row: row r, beat b has index 11416 + 32 * r + b - 1.
    for (int r = 0; r < PatternSize::numRows; ++r)
        for (int b = 1; b <= PatternSize::numBeats; ++b)
            visit (ParameterIds::condition (r, b), conditionFamily, conditionFamily.defaultValue);

    // The last two take indices 11576 and 11577.
    visit (ParameterIds::fill, fillFamily, fillFamily.defaultValue);
    visit (ParameterIds::inputFillNote, fillNoteFamily, fillNoteFamily.defaultValue);
}
