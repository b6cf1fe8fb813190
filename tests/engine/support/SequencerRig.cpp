/*
 * Runs a sequencer over an invented transport and collects the MIDI it emits. For each block, play
 * turns its running position into a transport with playing, and hands that to block. The one midi
 * buffer is cleared at the start of every block, so its events are copied out, tagged with the
 * block number, before the next one runs.
 */
#include "SequencerRig.h"

#include <cmath>

SequencerRig::SequencerRig (double rate, int size)
    : sampleRate (rate),
      blockSize (size)
{
    sequencer.bind (values);
    sequencer.prepare (sampleRate);
    midi.ensureSize (8192);
}

void SequencerRig::set (const juce::String& id, float value)
{
    auto* live = values.find (id);
    jassert (live != nullptr);
    live->store (value);
}

float SequencerRig::get (const juce::String& id) const
{
    return values.find (id)->load();
}

Transport SequencerRig::playing (double ppq, double bpm, int numerator, int denominator)
{
    Transport transport;
    transport.isPlaying = true;
    transport.bpm = bpm;
    transport.timeSignature = TimeSignature { numerator, denominator };
    transport.ppqPosition = ppq;
    const auto barLength = numerator * 4.0 / denominator;
    // The small bias puts a summed position of 3.9999999999 in the 4/4 bar that starts at 4, not
    // the one at 0.
    transport.ppqBarStart = std::floor (ppq / barLength + 1.0e-9) * barLength;
    return transport;
}

std::vector<MidiEvent> SequencerRig::block (const Transport& transport, int numSamples, long long blockNumber)
{
    midi.clear();
    sequencer.playBlock (transport, numSamples, midi);
    return eventsOf (midi, blockNumber);
}

std::vector<MidiEvent> SequencerRig::play (long long numBlocks, double startPpq,
                                           const std::function<void (long long)>& beforeBlock)
{
    // The position advances by each block's length at the tempo of that block, which
    // beforeBlock may change.
    auto ppq = startPpq;

    return playBlocks (numBlocks, beforeBlock, [this, &ppq] (long long i)
    {
        auto events = block (playing (ppq, bpm, numerator, denominator), blockSize, i);
        // 1500 samples at 48 kHz and 120 BPM add 0.0625, so 64 blocks fill a 4/4 bar.
        ppq += quartersPerBlock();
        return events;
    });
}
