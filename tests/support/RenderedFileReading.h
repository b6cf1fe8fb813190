/*
 * Reads a written MIDI file back, reduces its tracks to tick events that can be compared, sorted
 * and printed, and provides a temporary folder for the files. A test loads the file with
 * readMidiFile, then passes a track to noteEventsOf or trackNameOf. Failures to open or parse are
 * recorded as test failures, but the function still returns its MidiFile.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

// Reading a written .mid file back for the render tests: events as tick and bytes.
struct TickEvent
{
    int tick = 0;
    std::vector<int> bytes;

    bool operator== (const TickEvent& other) const { return tick == other.tick && bytes == other.bytes; }
    bool operator< (const TickEvent& other) const
    {
        // Bytes break ties, so at one tick a note-off (80 24 0) sorts before a note-on (90 24 64)
        // of the same channel.
        return tick != other.tick ? tick < other.tick : bytes < other.bytes;
    }
};

inline std::ostream& operator<< (std::ostream& os, const TickEvent& e)
{
    os << "{" << e.tick << ":";
    for (auto b : e.bytes)
        os << " " << std::hex << b << std::dec;
    return os << "}";
}

inline TickEvent tickEvent (const juce::MidiMessage& message)
{
    // JUCE keeps time stamps as doubles; rounding to whole ticks lets events be compared exactly.
    TickEvent e { juce::roundToInt (message.getTimeStamp()), {} };
    for (int i = 0; i < message.getRawDataSize(); ++i)
        e.bytes.push_back (message.getRawData()[i]);
    return e;
}

// The file as stored: no note-offs are made up for unmatched note-ons.
inline juce::MidiFile readMidiFile (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    EXPECT_TRUE (in.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (midi.readFrom (in, false)) << file.getFullPathName();
    return midi;
}

inline std::vector<TickEvent> noteEventsOf (const juce::MidiMessageSequence& track)
{
    std::vector<TickEvent> events;
    for (const auto* holder : track)
        if (holder->message.isNoteOnOrOff())
            events.push_back (tickEvent (holder->message));
    return events;
}

inline juce::String trackNameOf (const juce::MidiMessageSequence& track)
{
    // The first name event wins; a track with none gives an empty string.
    for (const auto* holder : track)
        if (holder->message.isTrackNameEvent())
            return holder->message.getTextFromTextMetaEvent();
    return {};
}

// A folder of its own for one test's files, removed afterwards.
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File operator[] (const char* name) const { return folder.getChildFile (name); }

    // The random Uuid keeps tests running side by side apart. The member is initialised before the
    // constructor body creates the folder.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("ostinal-render-test-" + juce::Uuid().toString());
};
