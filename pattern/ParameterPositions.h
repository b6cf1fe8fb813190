#pragma once

#include "PatternSize.h"

// Where each parameter sits in host order: the positions the catalogue hands out, by which the
// engine binds its live values (it never spells a host ID) and the state and the editor find
// a parameter without looking its ID up. Rows r 0..4, beats b 1..32, bars k 1..32, as in the
// IDs. ParameterCatalogue.cpp checks at compile time that every position here is the one the
// catalogue's walk of the layout gives, so the two cannot drift apart.
namespace ParameterPositions
{
    using PatternSize::numRows;
    using PatternSize::numBeats;
    using PatternSize::numBars;

    // The original layout: two globals, then each row with its beats, then the twelve global
    // humanisation and push-pull parameters.
    constexpr int loadSaveState = 0;
    constexpr int globalBarsToRepeatOver = 1;

    constexpr int numPerBeat = 2 + 2 * numBars + 3;
    constexpr int numPerRow = 5 + numBeats * numPerBeat;

    constexpr int rowStart (int r) { return 2 + r * numPerRow; }
    constexpr int rhythmOnOff (int r) { return rowStart (r); }
    constexpr int selectedNumberOfBeats (int r) { return rowStart (r) + 1; }
    constexpr int rowBarsToRepeatOver (int r) { return rowStart (r) + 2; }
    constexpr int midiNoteNumber (int r) { return rowStart (r) + 3; }
    constexpr int beatLength (int r) { return rowStart (r) + 4; }

    constexpr int beatStart (int r, int b) { return rowStart (r) + 5 + (b - 1) * numPerBeat; }
    constexpr int beatOnOff (int r, int b) { return beatStart (r, b); }
    constexpr int beatBarsToRepeatOver (int r, int b) { return beatStart (r, b) + 1; }
    constexpr int barOnOff (int r, int b, int k) { return beatStart (r, b) + 2 + 2 * (k - 1); }
    constexpr int barVelocity (int r, int b, int k) { return beatStart (r, b) + 3 + 2 * (k - 1); }
    constexpr int userSetSwing (int r, int b) { return beatStart (r, b) + 2 + 2 * numBars; }
    constexpr int userSetBeatLength (int r, int b) { return userSetSwing (r, b) + 1; }
    constexpr int velocity (int r, int b) { return userSetSwing (r, b) + 2; }

    // The twelve global humanisation and push-pull parameters, in the catalogue's order.
    constexpr int humanisationScalingFactor = rowStart (numRows);
    constexpr int humanisationPopThreshold = humanisationScalingFactor + 1;
    constexpr int humanisationPopScalingFactor = humanisationScalingFactor + 2;
    constexpr int humanisationEmphasiseOne = humanisationScalingFactor + 3;
    constexpr int humanisationEmphasiseTheCount = humanisationScalingFactor + 4;
    constexpr int humanisationFunctionSetting = humanisationScalingFactor + 5;
    constexpr int pushPullSineSwing = humanisationScalingFactor + 6;
    constexpr int pushPullPhaseInvert = humanisationScalingFactor + 7;
    constexpr int pushPullMagnitude = humanisationScalingFactor + 8;
    constexpr int pushPullSwingReset = humanisationScalingFactor + 9;
    constexpr int pushPullPwm = humanisationScalingFactor + 10;
    constexpr int pushPullRateOfSwingInBars = humanisationScalingFactor + 11;
    constexpr int numOriginal = humanisationScalingFactor + 12;

    // Appended after the original layout, in the order they were added.
    constexpr int probability (int r, int b) { return numOriginal + 2 * (r * numBeats + b - 1); }
    constexpr int ratchet (int r, int b) { return probability (r, b) + 1; }

    constexpr int midiChannel (int r) { return probability (numRows, 1) + r; }

    constexpr int inputMode = midiChannel (numRows);
    constexpr int inputTranspose = inputMode + 1;
    constexpr int inputRootNote = inputMode + 2;
    constexpr int inputChannel = inputMode + 3;
    constexpr int inputLowNote = inputMode + 4;
    constexpr int inputHighNote = inputMode + 5;

    constexpr int humanise = inputMode + 6;

    constexpr int lengthPerBeat (int r) { return humanise + 1 + r; }
    constexpr int condition (int r, int b) { return lengthPerBeat (numRows) + r * numBeats + b - 1; }

    constexpr int fill = condition (numRows, 1);
    constexpr int inputFillNote = fill + 1;

    constexpr int count = inputFillNote + 1;
}
