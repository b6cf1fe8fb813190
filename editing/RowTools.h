#pragma once

#include "PatternEdits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// Whole-row edits of one rhythm row: Euclidean fill, rotation, invert, all on, clear, and copy
// and paste of the row's pattern. They act on the row's visible beats (beats per bar rounded
// up); each call is reported as one edit, as the editor's other edits are, and they run on
// the message thread.
class RowTools
{
public:
    RowTools (juce::AudioProcessorValueTreeState& state, PatternEdits& edits, int rhythmIndex);

    // k hits spread as evenly as possible over n steps, the first on step 0 at rotation 0
    // (3 of 8: x..x..x.; 5 of 8: x.xx.xx.); a rotation r moves every hit r steps later.
    // k is clamped to 0..n; an n below 1 gives no steps.
    static std::vector<bool> euclidean (int hits, int steps, int rotation);

    // The beats the row shows and plays: its beats per bar rounded up (1 to 32).
    int visibleBeats() const;

    void euclideanFill (int hits, int rotation);

    // Moves every field of each visible beat (on/off, velocity, swing, beat length,
    // probability, ratchet, condition and the whole bar cycle) one beat left or right,
    // wrapping around the visible beats.
    void rotate (bool toTheLeft);

    void invert();
    void allOn();
    void clear();   // every visible beat off

    // Everything a row plays but its note and its on/off switch: beats per bar, note length,
    // the switch to the beats' own lengths and every field of all 32 beats.
    struct Pattern
    {
        float beatsPerBar = 4.0f;
        float noteLength = 0.4f;
        float lengthPerBeat = 0.0f;
        std::vector<std::vector<float>> beats;
    };

    Pattern copy() const;
    void paste (const Pattern& pattern);

    // The pattern last copied in this process, shared by every row of every open editor.
    static std::optional<Pattern>& clipboard();

private:
    // Every per-beat parameter of one beat, in a fixed order: IDs and live values alike.
    struct BeatFields
    {
        std::vector<juce::String> ids;
        std::vector<std::atomic<float>*> values;
    };

    std::vector<float> valuesOf (int beatIndex) const;
    void store (std::vector<PatternEdits::Change>& changes, int beatIndex, const std::vector<float>& values) const;

    // Reports the on/off value of each visible beat as one edit.
    void setOnOffs (const juce::String& name, const std::function<bool (int beatIndex)>& on);

    PatternEdits& edits;
    const juce::String numberOfBeatsId, noteLengthId, lengthPerBeatId;
    std::atomic<float>* numberOfBeats;
    std::atomic<float>* noteLength;
    std::atomic<float>* lengthPerBeat;
    std::vector<BeatFields> beats;   // beats 1 to 32
};
