#pragma once

#include "MidiEvents.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

// One note as an instrument hears it: channel 1-16, key, and the samples of its note-on and
// note-off.
struct PlayedNote
{
    int channel;
    int key;
    long long on;
    long long off;

    bool operator== (const PlayedNote& o) const { return channel == o.channel && key == o.key && on == o.on && off == o.off; }
};

std::ostream& operator<< (std::ostream& os, const PlayedNote& note);

// Reads an output stream block by block, in the order the host hears it (never sorted within
// a sample), and keeps every fault an instrument would suffer, per channel and key: a note-on
// on a sounding key, a note-off on a silent one, a note of zero length, a note sounding after
// a stop.
class NoteStreamCheck
{
public:
    // The events of one block that starts at `blockStart` samples.
    void add (const std::vector<MidiEvent>& events, long long blockStart);

    // The transport stopped at this sample: nothing may sound from here.
    void stopAt (long long sample);

    const std::vector<std::string>& faults() const { return faultList; }

    // The finished notes, in the order they started (and by channel and key at one sample).
    std::vector<PlayedNote> notes() const;

private:
    std::map<std::pair<int, int>, long long> sounding;   // (channel, key) -> note-on sample
    std::vector<PlayedNote> finished;
    std::vector<std::string> faultList;
};
