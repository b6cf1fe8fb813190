#pragma once

#include "MidiEvents.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// One note as an instrument heard it: channel 1-16, key, and the samples of its note-on and
// note-off.
struct PlayedNote
{
    int channel;
    int key;
    std::int64_t on;
    std::int64_t off;

    bool operator== (const PlayedNote& o) const { return channel == o.channel && key == o.key && on == o.on && off == o.off; }
};

std::ostream& operator<< (std::ostream& os, const PlayedNote& note);

// Checks a MIDI output stream as an instrument hears it: event by event, in the order the host
// delivers them (events within one sample are never reordered), per channel and key:
// - a note-on only on a silent key, a note-off only on a sounding key (a note-on of velocity 0
//   is a note-off);
// - no note of zero length (a note-off at the sample of its own note-on);
// - nothing sounding once the transport has stopped (the caller says where stops are).
// Every fault is kept with its sample, channel and key, so a failure reads as what was heard.
class NoteStreamCheck
{
public:
    // Checks every channel but those in `ignoredChannels` (1 to 16), for example the channel
    // that carries the keys a test plays into the plug-in and that pass through it.
    explicit NoteStreamCheck (std::vector<int> ignoredChannels = {});

    // One event at an absolute sample; events must come in the order they are heard.
    void add (std::int64_t sample, const std::vector<int>& bytes);

    // A block's events, its first sample being `blockStart`.
    void addBlock (std::int64_t blockStart, const std::vector<MidiEvent>& events);

    // The transport stopped at `sample`: once every event at that sample has been heard,
    // nothing may sound. Checked when a later event comes or at finish().
    void stopAt (std::int64_t sample);

    // Ends the stream: checks a stop still pending.
    void finish();

    bool passed() const noexcept { return numFaults == 0; }
    int getNumFaults() const noexcept { return numFaults; }
    int countSounding() const noexcept;

    // The notes heard to their end, in the order they started (by channel and key at one
    // sample).
    std::vector<PlayedNote> notes() const;

    // The first faults, one a line ("sample 27000, channel 1, key 36: note-off on a silent key").
    std::string report (int maxLines = 20) const;

private:
    struct Key
    {
        bool sounding = false;
        std::int64_t since = 0;
    };

    void fault (std::int64_t sample, int channel, int key, const std::string& what);
    void checkStop();

    std::array<bool, 17> ignored {};
    std::array<Key, 16 * 128> keys {};
    std::vector<std::string> faults;
    std::vector<PlayedNote> finished;
    int numFaults = 0;
    bool stopPending = false;
    std::int64_t stopSample = 0;

    static constexpr int maxKept = 200;
};
