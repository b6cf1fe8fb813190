/*
 * Turns a captured MIDI file into sorted note-ons and per-track note events, and builds the
 * note-ons a pattern should give, so that a test can compare the two. `read` fills a Recording,
 * whose events `streamFaults` replays track by track. `patternNoteOns` works from bar lines in
 * ticks, which must use the same resolution as the recording. Both sides are sorted by the same
 * operator, so equal sets of notes compare equal as vectors. `summary` places notes in bars
 * through `barOf`.
 */
#include "RecordedNotes.h"

#include "support/NoteStreamCheck.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <tuple>

namespace RecordedNotes
{
    bool NoteOn::operator< (const NoteOn& other) const
    {
        // Tick leads, so sorting gives time order; the other fields settle ties, so notes on one
        // tick have one fixed order whatever order the file held them in.
        return std::tie (tick, note, velocity, channel) < std::tie (other.tick, other.note, other.velocity, other.channel);
    }

    bool NoteOn::operator== (const NoteOn& other) const
    {
        return std::tie (tick, note, velocity, channel) == std::tie (other.tick, other.note, other.velocity, other.channel);
    }

    bool NoteOn::isDefaultRow() const
    {
        // The members `velocity` and `channel` hide the constants of the same name, so without the
        // namespace prefix each would be compared with itself.
        return note >= firstNote && note < firstNote + rows && velocity == RecordedNotes::velocity && channel == RecordedNotes::channel;
    }

    std::optional<Recording> read (const juce::String& path)
    {
        Recording recording;
        // An empty path is a valid result, distinct from nullopt, and keeps the default ticks per
        // quarter note.
        if (path.isEmpty())
            return recording;

        juce::FileInputStream stream { juce::File (path) };
        juce::MidiFile midiFile;

        // No note-offs made up for notes the file leaves sounding: the stream check hears the file.
        if (! stream.openedOk() || ! midiFile.readFrom (stream, false) || midiFile.getTimeFormat() <= 0)
            return std::nullopt;

        // Positive from here on: SMPTE time formats are negative and were turned away above.
        recording.ticksPerQuarter = midiFile.getTimeFormat();

        for (int t = 0; t < midiFile.getNumTracks(); ++t)
        {
            // Added even for a track without notes, so that the index stays the file's track
            // number.
            auto& events = recording.noteEventsByTrack.emplace_back();

            for (const auto* event : *midiFile.getTrack (t))
            {
                const auto& m = event->message;
                // The times are still in ticks, held as doubles, as nothing has converted them to
                // seconds.
                const auto tick = juce::roundToInt (m.getTimeStamp());

                // A note-on of velocity 0 counts as a note-off here: it is kept among the events
                // only.
                if (m.isNoteOn())
                    recording.noteOns.push_back ({ tick, m.getNoteNumber(), m.getVelocity(), m.getChannel() });

                if (m.isNoteOnOrOff())
                    events.push_back ({ tick, std::vector<int> (m.getRawData(), m.getRawData() + m.getRawDataSize()) });
            }
        }

        std::sort (recording.noteOns.begin(), recording.noteOns.end());
        return recording;
    }

    std::string streamFaults (const Recording& recording)
    {
        std::string faults;

        for (size_t t = 0; t < recording.noteEventsByTrack.size(); ++t)
        {
            // A new check for each track, so a key held in one track has no bearing on another.
            NoteStreamCheck check;
            for (const auto& e : recording.noteEventsByTrack[t])
                check.add (e.tick, e.bytes);

            if (! check.passed())
                faults += "track " + std::to_string (t) + ", in ticks: " + check.report() + "\n";
        }

        return faults;
    }

    std::vector<NoteOn> patternNoteOns (const std::vector<int>& barLines, const std::function<bool (int row, int bar, int beat)>& plays)
    {
        std::vector<NoteOn> notes;

        // Adding 1 to `bar`, not subtracting 1 from the unsigned size, keeps an empty list from
        // wrapping round; fewer than two lines give no notes.
        for (size_t bar = 0; bar + 1 < barLines.size(); ++bar)
            for (int beat = 0; beat < beatsPerBar; ++beat)
                for (int row = 0; row < rows; ++row)
                {
                    if (! plays (row, static_cast<int> (bar), beat))
                        continue;

                    const auto length = barLines[bar + 1] - barLines[bar];
                    // Each beat is measured from its bar line, so rounding does not add up: a bar
                    // of 57600 ticks puts its beats at 0, 14400, 28800 and 43200.
                    notes.push_back ({ barLines[bar] + juce::roundToInt (beat * length / static_cast<double> (beatsPerBar)), firstNote + row, velocity, channel });
                }

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    std::vector<NoteOn> defaultPatternNoteOns (const std::vector<int>& barLines)
    {
        return patternNoteOns (barLines, [] (int, int, int) { return true; });
    }

    std::vector<NoteOn> noteOnsBefore (const std::vector<NoteOn>& notes, int end)
    {
        std::vector<NoteOn> before;
        for (const auto& n : notes)
            if (n.tick < end)
                before.push_back (n);
        return before;
    }

    int barOf (int tick, const std::vector<int>& barLines, int slack)
    {
        int bar = -1;
        while (bar + 1 < static_cast<int> (barLines.size()) && barLines[static_cast<size_t> (bar + 1)] - slack <= tick)
            ++bar;
        return bar;
    }

    juce::String summary (const std::vector<NoteOn>& notes, const std::vector<int>& barLines, int ticksPerQuarter, int slack)
    {
        const auto bars = static_cast<int> (barLines.size()) - 1;
        const auto quarters = [ticksPerQuarter] (int tick) { return juce::String (tick / static_cast<double> (ticksPerQuarter), 4); };

        std::map<std::pair<int, int>, juce::StringArray> positions;
        juce::String others;

        for (const auto& n : notes)
        {
            const auto bar = barOf (n.tick, barLines, slack);

            if (n.isDefaultRow())
                positions[{ n.note, bar }].add (quarters (n.tick));
            else
                others << "  note " << n.note << " velocity " << n.velocity << " channel " << n.channel << " at " << quarters (n.tick) << "\n";
        }

        juce::String text;
        for (int note = firstNote; note < firstNote + rows; ++note)
        {
            text << "  note " << note << ":";
            for (int bar = 0; bar < bars; ++bar)
            {
                // Looking up a missing key adds an empty list, so a silent bar prints as 0 [].
                const auto& p = positions[{ note, bar }];
                text << "  bar " << (bar + 1) << ": " << p.size() << " [" << p.joinIntoString (" ") << "]";
            }
            // `bars` is also the index `barOf` gives from the end of the last bar on.
            if (const auto& after = positions[{ note, bars }]; ! after.isEmpty())
                text << "  after: " << after.size();
            text << "\n";
        }

        return text + others;
    }
}
