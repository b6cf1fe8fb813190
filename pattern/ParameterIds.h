#pragma once

#include "PatternSize.h"

#include <juce_core/juce_core.h>

// Composes the parameter IDs shared by the layout, the engine, the editor and the tools.
// IDs are case-sensitive; indices are plain decimal: rhythm r 0..4, beat b 1..32, bar k 1..32.
// These run only while objects are built, never on the audio thread.
namespace ParameterIds
{
    // The original layout, then appended after it: the per-beat probability and ratchet
    // pairs, each row's MIDI channel and the settings of the control keys, the switch that
    // lets the global humanisation and push-pull parameters shape the notes, then each row's
    // switch to its beats' own lengths, the beats' conditions, fill and the fill key.
    constexpr int numOriginalParameters = 11079;
    constexpr int numChanceParameters = PatternSize::numRows * PatternSize::numBeats * 2;
    constexpr int numLiveInputParameters = PatternSize::numRows + 6;
    constexpr int numHumaniseParameters = 1;
    constexpr int numBeforeConditions = numOriginalParameters + numChanceParameters + numLiveInputParameters + numHumaniseParameters;
    constexpr int numConditionParameters = PatternSize::numRows + PatternSize::numRows * PatternSize::numBeats + 2;
    constexpr int numParameters = numBeforeConditions + numConditionParameters;

    inline const juce::String loadSaveState { "loadSaveState" };
    inline const juce::String globalBarsToRepeatOver { "barsToRepeatOver" };

    inline juce::String rhythmOnOff (int r)           { return "RhythmOnOff" + juce::String (r); }
    inline juce::String selectedNumberOfBeats (int r) { return "selectedNumberOfBeats" + juce::String (r); }
    inline juce::String rowBarsToRepeatOver (int r)   { return "barsToRepeatOver" + juce::String (r); }
    inline juce::String midiNoteNumber (int r)        { return "midiNoteNumber" + juce::String (r); }
    inline juce::String beatLength (int r)            { return "beatLength" + juce::String (r); }

    inline juce::String beatOnOff (int r, int b)        { return "beatOnOff" + juce::String (r) + "B" + juce::String (b); }
    inline juce::String beatBarsToRepeatOver (int r, int b) { return "barsToRepeatOver" + juce::String (r) + "B" + juce::String (b); }
    inline juce::String userSetSwing (int r, int b)     { return "userSetSwingR" + juce::String (r) + "B" + juce::String (b); }
    inline juce::String userSetBeatLength (int r, int b) { return "userSetBeatLengthR" + juce::String (r) + "B" + juce::String (b); }
    inline juce::String velocity (int r, int b)         { return "velocityR" + juce::String (r) + "B" + juce::String (b); }

    inline juce::String probability (int r, int b)      { return "probabilityR" + juce::String (r) + "B" + juce::String (b); }
    inline juce::String ratchet (int r, int b)          { return "ratchetR" + juce::String (r) + "B" + juce::String (b); }

    inline juce::String midiChannel (int r)            { return "midiChannelR" + juce::String (r); }

    inline juce::String lengthPerBeat (int r)          { return "lengthPerBeatR" + juce::String (r); }
    inline juce::String condition (int r, int b)       { return "conditionR" + juce::String (r) + "B" + juce::String (b); }
    inline const juce::String fill { "fill" };
    inline const juce::String inputFillNote { "inputFillNote" };

    inline const juce::String inputMode { "inputMode" };
    inline const juce::String inputTranspose { "inputTranspose" };
    inline const juce::String inputRootNote { "inputRootNote" };
    inline const juce::String inputChannel { "inputChannel" };
    inline const juce::String inputLowNote { "inputLowNote" };
    inline const juce::String inputHighNote { "inputHighNote" };

    // The global humanisation and push-pull parameters (part of the original layout), and
    // the appended switch that makes them act. Character arrays, so that the catalogue's
    // constant parameter families can name them too.
    inline constexpr char humanisationScalingFactor[] = "GlobalHumanisationScalingFactor";
    inline constexpr char humanisationPopThreshold[] = "GlobalHumanisationPopThreshold";
    inline constexpr char humanisationPopScalingFactor[] = "GlobalHumanisationPopScalingFactor";
    inline constexpr char humanisationEmphasiseOne[] = "GlobalHumanisationEmphasiseOne";
    inline constexpr char humanisationEmphasiseTheCount[] = "GlobalHumanisationemphasiseTheCount";
    inline constexpr char humanisationFunctionSetting[] = "GlobalHumanisationfunctionSetting";
    inline constexpr char pushPullSineSwing[] = "GlobalPushPullSineSwing";
    inline constexpr char pushPullPhaseInvert[] = "GlobalPushPullphaseInvert";
    inline constexpr char pushPullMagnitude[] = "GlobalPushPullmagnitude";
    inline constexpr char pushPullSwingReset[] = "GlobalPushPullswingReset";
    inline constexpr char pushPullPwm[] = "GlobalPushPullpwm";
    inline constexpr char pushPullRateOfSwingInBars[] = "GlobalPushPullrateOfSwingInBars";
    inline constexpr char humanise[] = "humanise";

    inline juce::String barOnOff (int r, int b, int k)
    {
        return "barOnOffR" + juce::String (r) + "B" + juce::String (b) + "Bar" + juce::String (k);
    }

    inline juce::String barVelocity (int r, int b, int k)
    {
        return "barVelocityR" + juce::String (r) + "B" + juce::String (b) + "Bar" + juce::String (k);
    }
}
