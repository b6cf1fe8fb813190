#pragma once

#include "render/RenderSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The outcome of a render: one track per played note, in ticks, ready to be written as a
// Standard MIDI File.
class RenderedPattern
{
public:
    // A note as a listener hears it: from a note-on to the next note-off of its key.
    struct Note
    {
        int startTick = 0;
        int endTick = 0;
    };

    struct Track
    {
        juce::String name;
        int noteNumber = 0;
        juce::MidiMessageSequence events;   // time stamps in ticks, in the order the processor sent them
        std::vector<Note> notes;
    };

    explicit RenderedPattern (const RenderSettings& settings);

    // Adds a track for the rows (0-based indices) that play one note number, with the
    // note events the processor sent for it before the end of the render. A note still
    // sounding at the end gets a note-off there, so the file never leaves a note hanging.
    void addTrack (const juce::Array<int>& rows, int noteNumber, const juce::MidiMessageSequence& events);

    const RenderSettings& getSettings() const noexcept { return settings; }
    const std::vector<Track>& getTracks() const noexcept { return tracks; }

    // Format 1: a first track with the tempo and time signature, then the note tracks, each
    // named and ending exactly at the end of the last bar.
    juce::MidiFile toMidiFile() const;

    // Writes the file through a temporary file beside the target, which replaces the target
    // only once it is complete.
    juce::Result writeTo (const juce::File& target) const;

private:
    static juce::String trackName (const juce::Array<int>& rows, int noteNumber);

    RenderSettings settings;
    std::vector<Track> tracks;
};
