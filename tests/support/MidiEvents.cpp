/*
 * Turns a JUCE MIDI buffer into plain events that tests can compare and print, and builds expected
 * note events on MIDI channel 1.
 */
#include "MidiEvents.h"

#include <iomanip>

std::ostream& operator<< (std::ostream& os, const MidiEvent& e)
{
    os << "{block " << e.block << " @" << e.offset << ":";
    // The width applies to one value only, so it is set for each byte: 0x90, 60, 100 print as 90
    // 3c 64.
    for (auto b : e.bytes)
        os << " " << std::hex << std::setw (2) << std::setfill ('0') << b << std::dec;
    return os << "}";
}

std::vector<MidiEvent> eventsOf (const juce::MidiBuffer& buffer, long long block)
{
    std::vector<MidiEvent> events;

    for (const auto metadata : buffer)
    {
        MidiEvent e;
        e.block = block;
        e.offset = metadata.samplePosition;
        for (int i = 0; i < metadata.numBytes; ++i)
            e.bytes.push_back (metadata.data[i]);
        events.push_back (e);
    }

    return events;
}

MidiEvent noteOnAt (long long block, int offset, int note, int velocity)
{
    return { block, offset, { 0x90, note, velocity } };
}

MidiEvent noteOffAt (long long block, int offset, int note)
{
    // Events compare by bytes, so this does not equal a note-on of velocity 0.
    return { block, offset, { 0x80, note, 0 } };
}
