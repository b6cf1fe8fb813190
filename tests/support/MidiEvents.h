#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <ostream>
#include <vector>

// A MIDI event reduced to what a host sees: the block, the sample offset and the bytes.
struct MidiEvent
{
    long long block = 0;
    int offset = 0;
    std::vector<int> bytes;

    bool isNoteOn() const { return bytes.size() == 3 && (bytes[0] & 0xf0) == 0x90 && bytes[2] > 0; }
    bool isNoteOff() const { return bytes.size() == 3 && ((bytes[0] & 0xf0) == 0x80 || ((bytes[0] & 0xf0) == 0x90 && bytes[2] == 0)); }
    int note() const { return bytes.size() > 1 ? bytes[1] : -1; }
    int velocity() const { return bytes.size() > 2 ? bytes[2] : -1; }

    bool operator== (const MidiEvent& other) const
    {
        return block == other.block && offset == other.offset && bytes == other.bytes;
    }
};

std::ostream& operator<< (std::ostream& os, const MidiEvent& e);

// Every event of the buffer, in buffer order, tagged with the block number.
std::vector<MidiEvent> eventsOf (const juce::MidiBuffer& buffer, long long block = 0);

MidiEvent noteOnAt (long long block, int offset, int note, int velocity);
MidiEvent noteOffAt (long long block, int offset, int note);

// Plays numBlocks blocks: for each calls beforeBlock (if any), then playAt (block number), which
// plays that block and returns its events, and gathers the events of all blocks in order.
template <typename PlayAt>
std::vector<MidiEvent> playBlocks (long long numBlocks, const std::function<void (long long block)>& beforeBlock, PlayAt&& playAt)
{
    std::vector<MidiEvent> all;

    for (long long i = 0; i < numBlocks; ++i)
    {
        if (beforeBlock)
            beforeBlock (i);

        const auto events = playAt (i);
        all.insert (all.end(), events.begin(), events.end());
    }

    return all;
}
