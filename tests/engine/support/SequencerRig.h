#pragma once

#include "TableLiveValues.h"
#include "engine/SequencerModule.h"
#include "support/MidiEvents.h"

#include <functional>
#include <vector>

// The engine alone, bound to a table of live values and driven block by block with a
// steadily advancing transport, the way the plug-in drives it.
class SequencerRig
{
public:
    explicit SequencerRig (double sampleRate = 48000.0, int blockSize = 512);

    // Sets a parameter's live value directly, as the editor does.
    void set (const juce::String& id, float value);
    float get (const juce::String& id) const;

    // Plays blocks of blockSize samples from quarter note `startPpq`; the transport advances
    // by the block's length in quarter notes. `beforeBlock` may change anything per block.
    std::vector<MidiEvent> play (long long numBlocks, double startPpq = 0.0,
                                 const std::function<void (long long block)>& beforeBlock = {});

    // Runs one block with the transport given and returns its events.
    std::vector<MidiEvent> block (const Transport& transport, int numSamples, long long blockNumber = 0);

    // A playing transport at the given tempo, time signature and quarter-note position, with
    // its bar start on the bar grid.
    static Transport playing (double ppq, double bpm = 120.0, int numerator = 4, int denominator = 4);

    double quartersPerBlock() const { return blockSize / (sampleRate / (bpm / 60.0)); }

    double sampleRate;
    int blockSize;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    TableLiveValues values;
    SequencerModule sequencer;
    juce::MidiBuffer midi;
};
