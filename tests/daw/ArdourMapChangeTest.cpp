#include "ArdourSession.h"
#include "RecordedNotes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Plays the built VST3 and LV2 bundles in Debian's Ardour 7.3, headless, through a change in
// the session's tempo map, and checks the MIDI Ardour records: four bars of the default pattern,
// exactly 4 note-ons per row per bar, each within 2/1,920 of a quarter note of its beat.
//
// The beats are the host's: the script reads the bar lines from the session's own tempo map once
// it holds the change (Ardour moves a tempo change to a whole quarter note and a meter change to
// a bar line), and each bar's 4 beats divide it evenly. Ardour keeps captured MIDI event times
// in 1,920ths of a quarter (rounded from the sample; the file has 19,200 ticks per quarter, so
// every recorded tick is a multiple of 10): 2 of those, 20 file ticks, allow for the plug-in
// picking a neighbouring sample where a beat falls between samples (after the tempo change most
// beats do) and for Ardour's rounding, and catch any note a sample-accurate sequencer would not
// play. Note-ons from the end of the bars on are not checked: the transport stops on a block
// boundary after the bars, so the next downbeat may be recorded too.
namespace
{
    using namespace RecordedNotes;

    constexpr int recordedBars = 4;
    constexpr int slackInMapTicks = 2;

    struct MapChangeCase
    {
        const char* name;
        int bpm;
        juce::StringArray changes; // as the script takes them
        bool insideABlock = true;  // a single change the host reports only from the next block on

        // Through a ramp Ardour reports the ramp's first tempo; its LV2 gives a plug-in no
        // position but the sample, so no plug-in can place beats by the ramp there.
        bool lv2FollowsIt = true;
    };

    void PrintTo (const MapChangeCase& c, std::ostream* os)
    {
        *os << "4/4 at " << c.bpm << " BPM, " << c.changes.joinIntoString (" ");
    }

    juce::String sampleOfQuarter (int quarter, int bpm)
    {
        return juce::String (quarter * 60 * ArdourSession::sampleRate / bpm);
    }

    // Where the recording departs from the expected note-ons: per row, the bars that hold a count
    // other than the expected one or a note further than `slack` from its beat ("note 36: bars
    // 3 4"); then any note-on in the bars that is none of the pattern's.
    juce::StringArray placementFaults (const std::vector<NoteOn>& recorded, const std::vector<NoteOn>& expected,
                                       const std::vector<int>& lines, int ticksPerQuarter, int slack)
    {
        const auto bars = static_cast<int> (lines.size()) - 1;
        std::map<std::pair<int, int>, std::vector<int>> played, due;
        juce::StringArray others;

        for (const auto& n : recorded)
        {
            const auto bar = barOf (n.tick, lines, slack);
            if (bar >= bars)
                continue;

            if (n.isDefaultRow())
                played[{ n.note, bar }].push_back (n.tick);
            else
                others.add ("note " + juce::String (n.note) + " velocity " + juce::String (n.velocity) + " channel " + juce::String (n.channel)
                            + " at " + juce::String (n.tick / static_cast<double> (ticksPerQuarter), 4) + " is none of the pattern's");
        }

        for (const auto& n : expected)
            due[{ n.note, barOf (n.tick, lines, 0) }].push_back (n.tick);

        std::map<int, juce::StringArray> wrongBars;
        for (const auto& [key, beats] : due)
        {
            const auto& notes = played[key];
            auto placed = notes.size() == beats.size();
            for (size_t i = 0; placed && i < beats.size(); ++i)
                placed = std::abs (notes[i] - beats[i]) <= slack;

            if (! placed)
                wrongBars[key.first].add (juce::String (key.second + 1));
        }

        juce::StringArray faults;
        for (const auto& [note, barNumbers] : wrongBars)
            faults.add ("note " + juce::String (note) + ": bars " + barNumbers.joinIntoString (" "));
        faults.addArray (others);
        return faults;
    }

    class ArdourMapChange : public ::testing::TestWithParam<MapChangeCase>
    {
    protected:
        ArdourSession::Recorder recorder;
    };

    TEST_P (ArdourMapChange, RecordsEveryBeatOfTheDefaultPatternOnTheHostsBeatsFromBothFormats)
    {
        ASSERT_TRUE (recorder.prepare());

        const auto& c = GetParam();
        juce::StringArray arguments { juce::String (c.bpm), "4", "4", juce::String (recordedBars) };
        arguments.addArray (c.changes);
        const auto run = recorder.record (arguments);
        ASSERT_TRUE (run.succeeded());

        const auto barLines = run.barLines();
        ASSERT_EQ (barLines.size(), static_cast<size_t> (recordedBars + 1)) << run.mapReport();

        auto mapChanges = c.changes;
        for (int i = mapChanges.size(); --i >= 0;)
            if (mapChanges[i].startsWith ("BLOCK="))
                mapChanges.remove (i);

        const auto changes = run.changeSamples();
        ASSERT_EQ (changes.size(), static_cast<size_t> (mapChanges.size())) << run.mapReport();
        if (c.insideABlock)
            ASSERT_NE (changes.front() % ArdourSession::blockSize, 0) << "the change falls on a block boundary:\n" << run.mapReport();

        const auto formats = c.lv2FollowsIt ? std::vector<const char*> { "VST3", "LV2" } : std::vector<const char*> { "VST3" };

        ArdourSession::forEachRecording (run, formats, [&] (const char* format, const Recording& recording)
        {
            const auto ticksPerQuarter = recording.ticksPerQuarter;
            const auto slack = slackInMapTicks * ticksPerQuarter / ArdourSession::mapTicksPerQuarter;
            std::vector<int> lines;
            for (auto quarters : barLines)
                lines.push_back (juce::roundToInt (quarters * ticksPerQuarter));

            const auto expected = defaultPatternNoteOns (lines);
            const auto faults = placementFaults (recording.noteOns, expected, lines, ticksPerQuarter, slack);

            EXPECT_TRUE (faults.isEmpty())
                << format << ", 4/4 at " << c.bpm << " BPM, " << c.changes.joinIntoString (" ") << "; the session's map:\n" << run.mapReport() << "\n"
                << "wrong count or a note more than " << slack << " ticks (of " << ticksPerQuarter << " per quarter) from its beat in:\n  "
                << faults.joinIntoString ("\n  ") << "\n"
                << "recorded (note-ons per row and bar [positions in quarter notes]):\n"
                << summary (recording.noteOns, lines, ticksPerQuarter, slack)
                << "expected:\n" << summary (expected, lines, ticksPerQuarter, 0);
        });
    }

    // 1,024-sample blocks (the script's). The meter change lies at quarter 8, sample 192,000, in
    // the middle of a block. Ardour moves the tempo change from sample 60,100 to quarter 2, sample
    // 57,600: still 256 samples into a block. The ramp runs from 60 BPM at quarter 2 to 180 BPM
    // at quarter 10, linearly in quarter notes, in blocks of 8,192 samples; Ardour's VST3
    // reports 60 BPM all through it, and only its positions show the ramp (the script's map
    // report finds the ramp's point under the session's first one, of the same tempo).
    INSTANTIATE_TEST_SUITE_P (Sessions, ArdourMapChange,
                              ::testing::Values (MapChangeCase { "meter_4_4_to_3_4_at_bar_3", 120, { "METER=3/4@" + sampleOfQuarter (8, 120) } },
                                                 MapChangeCase { "tempo_100_to_140_inside_a_block", 100, { "TEMPO=140@60100" } },
                                                 MapChangeCase { "tempo_ramp_60_to_180_in_8192_sample_blocks", 60,
                                                                 { "BLOCK=8192", "RAMP=60@" + sampleOfQuarter (2, 60), "TEMPO=180@" + sampleOfQuarter (10, 60) },
                                                                 false, false }),
                              [] (const ::testing::TestParamInfo<MapChangeCase>& test) { return std::string (test.param.name); });
}
