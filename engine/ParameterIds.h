#pragma once

#include <juce_core/juce_core.h>

// Composes the parameter IDs shared by the layout, the engine, the editor and the tools.
// IDs are case-sensitive; indices are plain decimal: rhythm r 0..4, beat b 1..32, bar k 1..32.
// These run only while objects are built, never on the audio thread.
namespace ParameterIds
{
    constexpr int numRhythms = 5;
    constexpr int numBeats = 32;
    constexpr int numBars = 32;
    // The original layout, then the per-beat probability and ratchet pairs appended after it.
    constexpr int numOriginalParameters = 11079;
    constexpr int numParameters = numOriginalParameters + numRhythms * numBeats * 2;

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

    inline juce::String barOnOff (int r, int b, int k)
    {
        return "barOnOffR" + juce::String (r) + "B" + juce::String (b) + "Bar" + juce::String (k);
    }

    inline juce::String barVelocity (int r, int b, int k)
    {
        return "barVelocityR" + juce::String (r) + "B" + juce::String (b) + "Bar" + juce::String (k);
    }
}
