#include "render/RenderedPattern.h"

#include <cmath>

namespace
{
    // The framework's time-signature helper fills the last two bytes with 1 and 96; a
    // Standard MIDI File expects the metronome click in MIDI clocks (24, one per quarter
    // note) and the thirty-second notes in a quarter note (8).
    juce::MidiMessage timeSignatureEvent (int numerator, int denominator)
    {
        const auto powerOfTwo = juce::roundToInt (std::log2 (denominator));
        const juce::uint8 bytes[] = { 0xff, 0x58, 0x04, static_cast<juce::uint8> (numerator),
                                      static_cast<juce::uint8> (powerOfTwo), 24, 8 };
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }
}

RenderedPattern::RenderedPattern (const RenderSettings& renderSettings)
    : settings (renderSettings)
{
}

juce::String RenderedPattern::trackName (const juce::Array<int>& rows, int noteNumber)
{
    juce::StringArray numbers;

    for (auto row : rows)
        numbers.add (juce::String (row + 1));

    // Note 36 is C1, as the editor's note selector names it (middle C is C3).
    return (rows.size() == 1 ? "Row " : "Rows ") + numbers.joinIntoString ("+")
           + " (" + juce::MidiMessage::getMidiNoteName (noteNumber, true, true, 3) + ")";
}

void RenderedPattern::addTrack (const juce::Array<int>& rows, int noteNumber, const juce::MidiMessageSequence& events)
{
    Track track;
    track.name = trackName (rows, noteNumber);
    track.noteNumber = noteNumber;
    track.events = events;

    // One key: a note-on starts a note (ending one still sounding), a note-off ends it. A
    // note-on with velocity 0 counts as a note-off, as receivers treat it.
    bool sounding = false;
    int channel = 1;

    for (const auto* holder : events)
    {
        const auto& message = holder->message;
        const auto tick = juce::roundToInt (message.getTimeStamp());

        if (sounding && (message.isNoteOff() || message.isNoteOn()))
            track.notes.back().endTick = tick;

        sounding = message.isNoteOn();

        if (sounding)
        {
            channel = message.getChannel();
            track.notes.push_back ({ tick, tick });
        }
    }

    if (sounding)
    {
        const auto end = settings.endTick();
        track.events.addEvent (juce::MidiMessage::noteOff (channel, noteNumber).withTimeStamp (end));
        track.notes.back().endTick = end;
    }

    tracks.push_back (std::move (track));
}

juce::MidiFile RenderedPattern::toMidiFile() const
{
    const auto end = static_cast<double> (settings.endTick());

    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / settings.bpm)));
    conductor.addEvent (timeSignatureEvent (settings.numerator, settings.denominator));
    conductor.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (end));

    juce::MidiFile file;
    file.setTicksPerQuarterNote (RenderSettings::ticksPerQuarterNote);
    file.addTrack (conductor);

    for (const auto& track : tracks)
    {
        // Type 3: the track name meta event.
        juce::MidiMessageSequence sequence;
        sequence.addEvent (juce::MidiMessage::textMetaEvent (3, track.name));
        sequence.addSequence (track.events, 0.0);
        sequence.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (end));
        file.addTrack (sequence);
    }

    return file;
}

juce::Result RenderedPattern::writeTo (const juce::File& target) const
{
    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder");

    const juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage());

        const auto written = toMidiFile().writeTo (out, 1);
        out.flush();

        if (! written || out.getStatus().failed())
            return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + target.getFullPathName());

    return juce::Result::ok();
}
