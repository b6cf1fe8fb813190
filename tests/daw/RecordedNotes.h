#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The note-ons of a MIDI file Ardour captured, and a text view of them by row and bar.
namespace RecordedNotes
{
    // What the default pattern plays: five rows, notes 36 to 40, each on 4 beats that divide the
    // bar evenly, velocity 95 on channel 1.
    constexpr int firstNote = 36;
    constexpr int rows = 5;
    constexpr int beatsPerBar = 4;
    constexpr int velocity = 95;
    constexpr int channel = 1;

    // Ardour 7.3 writes captured MIDI with 19,200 ticks per quarter note.
    constexpr int fileTicksPerQuarter = 19200;

    struct NoteOn
    {
        int tick, note, velocity, channel;

        bool operator< (const NoteOn& other) const;
        bool operator== (const NoteOn& other) const;
        bool isDefaultRow() const;
    };

    // A note-on or note-off as the file holds it.
    struct NoteEvent
    {
        int tick;
        std::vector<int> bytes;
    };

    struct Recording
    {
        int ticksPerQuarter = fileTicksPerQuarter;
        std::vector<NoteOn> noteOns; // in time order
        std::vector<std::vector<NoteEvent>> noteEventsByTrack; // each track's in file order
    };

    // Every note-on of every track, and each track's note events; nothing for a file that is no
    // readable MIDI file with ticks per quarter note. An empty path (Ardour kept no file: nothing reached the recorder) gives
    // an empty recording.
    std::optional<Recording> read (const juce::String& path);

    // The faults of the recorded note stream, track by track, heard as an instrument hears it
    // (the note stream check, in ticks): empty when every track is well formed.
    std::string streamFaults (const Recording& recording);

    // What the default pattern's rows play in the bars between `barLines` (each bar's first tick,
    // then the end of the last bar): a row's note on each of the bar's 4 beats for which `plays`
    // (row, bar and beat, from 0) holds, in time order.
    std::vector<NoteOn> patternNoteOns (const std::vector<int>& barLines, const std::function<bool (int row, int bar, int beat)>& plays);

    // What the default pattern plays there: every row's note on each of the bar's 4 beats.
    std::vector<NoteOn> defaultPatternNoteOns (const std::vector<int>& barLines);

    // The note-ons before `end`. The transport stops on a block boundary after the bars a test
    // compares, so the next downbeat may be recorded too.
    std::vector<NoteOn> noteOnsBefore (const std::vector<NoteOn>& notes, int end);

    // Note-ons per row and bar with their positions in quarter notes, so a failure shows at a
    // glance what the plug-in played and where. `barLines` holds each bar's first tick and the
    // end of the last bar; a note up to `slack` ticks before a bar line counts in that bar.
    juce::String summary (const std::vector<NoteOn>& notes, const std::vector<int>& barLines, int ticksPerQuarter, int slack);

    // The bar (0-based) a tick belongs to, counting a note up to `slack` ticks early in the bar
    // it is early for; -1 before the first bar, barLines.size() - 1 from the end of the last one.
    int barOf (int tick, const std::vector<int>& barLines, int slack);
}
