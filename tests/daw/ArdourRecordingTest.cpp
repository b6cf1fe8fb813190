#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <map>
#include <tuple>
#include <vector>

// Plays the built VST3 and LV2 bundles in Debian's Ardour 7.3, headless, and checks the MIDI
// Ardour records from them: two bars of the default pattern from the session start, in sessions
// of 4/4 and 3/4 at 120 and 97 BPM. tests/daw/record_pattern.lua drives the session.
//
// The recording is compared tick for tick. Ardour 7.3 writes captured MIDI with 19,200 ticks per
// quarter note but keeps event times in 1,920ths of a quarter, rounded from the sample position,
// so recorded ticks are multiples of 10; every expected position here is one too (a 3/4 bar's
// beats are 14,400 ticks apart). A note within half a 1,920th of a quarter of its beat (about
// 7 samples at 97 BPM and 48 kHz, where beats fall between samples and the plug-in has to pick
// a neighbouring one) lands on the beat's exact tick, and a note further off lands on another,
// so no tolerance is needed. Note-ons from the end of the bars on are not compared: the transport
// stops on a block boundary after the bars, so the next downbeat may be recorded too.
namespace
{
    constexpr int recordedBars = 2;
    constexpr int firstNote = 36;
    constexpr int rows = 5;
    constexpr int beatsPerBar = 4;
    constexpr int velocity = 95;
    constexpr int channel = 1;
    constexpr int ardourTicksPerQuarter = 19200; // what Ardour 7.3 writes in its MIDI files

    struct SessionCase
    {
        int bpm;
        int numerator;
        int denominator;

        double quartersPerBar() const { return numerator * 4.0 / denominator; }
    };

    void PrintTo (const SessionCase& c, std::ostream* os)
    {
        *os << c.numerator << "/" << c.denominator << " at " << c.bpm << " BPM";
    }

    std::string caseName (const SessionCase& c)
    {
        return std::to_string (c.numerator) + "_" + std::to_string (c.denominator) + "_at_" + std::to_string (c.bpm) + "_bpm";
    }

    struct NoteOn
    {
        int tick, note, velocity, channel;

        bool operator< (const NoteOn& other) const
        {
            return std::tie (tick, note, velocity, channel) < std::tie (other.tick, other.note, other.velocity, other.channel);
        }

        bool operator== (const NoteOn& other) const
        {
            return std::tie (tick, note, velocity, channel) == std::tie (other.tick, other.note, other.velocity, other.channel);
        }
    };

    struct Recording
    {
        int ticksPerQuarter = 0;
        std::vector<NoteOn> noteOns; // in time order, within the recorded bars
        int noteOnsAfterTheBars = 0; // the transport stops a block after the bars end
    };

    // Every row plays its note on each of the bar's 4 beats, which divide the bar evenly.
    std::vector<NoteOn> expectedNoteOns (const SessionCase& c, int ticksPerQuarter)
    {
        const auto barTicks = juce::roundToInt (c.quartersPerBar() * ticksPerQuarter);
        std::vector<NoteOn> notes;

        for (int bar = 0; bar < recordedBars; ++bar)
            for (int beat = 0; beat < beatsPerBar; ++beat)
                for (int row = 0; row < rows; ++row)
                    notes.push_back ({ bar * barTicks + beat * barTicks / beatsPerBar, firstNote + row, velocity, channel });

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    Recording readRecording (const juce::File& file, const SessionCase& c)
    {
        Recording recording;
        juce::FileInputStream stream (file);
        juce::MidiFile midiFile;

        if (! stream.openedOk() || ! midiFile.readFrom (stream) || midiFile.getTimeFormat() <= 0)
            return recording;

        recording.ticksPerQuarter = midiFile.getTimeFormat();
        const auto endTick = recordedBars * c.quartersPerBar() * recording.ticksPerQuarter;

        for (int t = 0; t < midiFile.getNumTracks(); ++t)
            for (const auto* event : *midiFile.getTrack (t))
            {
                const auto& m = event->message;
                if (! m.isNoteOn())
                    continue;

                if (m.getTimeStamp() < endTick)
                    recording.noteOns.push_back ({ juce::roundToInt (m.getTimeStamp()), m.getNoteNumber(), m.getVelocity(), m.getChannel() });
                else
                    ++recording.noteOnsAfterTheBars;
            }

        std::sort (recording.noteOns.begin(), recording.noteOns.end());
        return recording;
    }

    // Note-ons per row and bar with their positions in quarter notes from the bar start, so a
    // failure shows at a glance what the plug-in played and where.
    juce::String summary (const std::vector<NoteOn>& notes, const SessionCase& c, int ticksPerQuarter)
    {
        const auto barTicks = c.quartersPerBar() * ticksPerQuarter;
        std::map<std::pair<int, int>, juce::StringArray> positions;
        juce::String others;

        for (const auto& n : notes)
        {
            const auto bar = static_cast<int> (n.tick / barTicks);
            const auto position = juce::String ((n.tick - bar * barTicks) / ticksPerQuarter, 4);

            if (n.note >= firstNote && n.note < firstNote + rows && n.velocity == velocity && n.channel == channel)
                positions[{ n.note, bar }].add (position);
            else
                others << "  note " << n.note << " velocity " << n.velocity << " channel " << n.channel << " in bar " << (bar + 1) << " at " << position << "\n";
        }

        juce::String text;
        for (int note = firstNote; note < firstNote + rows; ++note)
        {
            text << "  note " << note << ":";
            for (int bar = 0; bar < recordedBars; ++bar)
            {
                const auto& p = positions[{ note, bar }];
                text << "  bar " << (bar + 1) << ": " << p.size() << " [" << p.joinIntoString (" ") << "]";
            }
            text << "\n";
        }

        return text + others;
    }

    // A temporary home for Ardour's configuration, caches and the session, so no user setting
    // is read and every run starts the same. Deleted with everything in it.
    struct TemporaryHome
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinal-ardour", "");

        TemporaryHome() { folder.createDirectory(); }
        ~TemporaryHome() { folder.deleteRecursively(); }

        juce::StringArray environment() const
        {
            return { "HOME=" + folder.getFullPathName(),
                     "XDG_CONFIG_HOME=" + folder.getChildFile (".config").getFullPathName(),
                     "XDG_CACHE_HOME=" + folder.getChildFile (".cache").getFullPathName(),
                     "XDG_DATA_HOME=" + folder.getChildFile (".local/share").getFullPathName() };
        }
    };

    struct ProcessResult
    {
        bool started = false;
        int exitCode = -1;
        juce::String output;
    };

    // Runs a command with exactly the given environment (plus a plain PATH); `timeout` ends it
    // if it hangs, so a stuck Ardour fails the test instead of blocking it.
    ProcessResult runIsolated (const juce::StringArray& environment, const juce::StringArray& command, int timeoutSeconds)
    {
        juce::StringArray args { "env", "-i", "PATH=/usr/bin:/bin" };
        args.addArray (environment);
        args.addArray ({ "timeout", "-k", "5", juce::String (timeoutSeconds) });
        args.addArray (command);

        ProcessResult result;
        juce::ChildProcess process;
        result.started = process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        if (result.started)
        {
            result.output = process.readAllProcessOutput();
            process.waitForProcessToFinish (-1);
            result.exitCode = static_cast<int> (process.getExitCode());
        }
        return result;
    }

    const juce::File vst3Bundle = juce::File (OSTINAL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    const juce::File lv2Bundle (OSTINAL_LV2_BUNDLE);

    class ArdourRecording : public ::testing::TestWithParam<SessionCase>
    {
    protected:
        TemporaryHome home;

        // Ardour loads a VST3 only from its plug-in cache, which its scanner writes. The scanner
        // exits with 0 even when the bundle does not load, so its report is checked instead.
        void indexVst3Bundle()
        {
            auto environment = home.environment();
            environment.add ("LD_LIBRARY_PATH=" + juce::File (ARDOUR_VST3_SCANNER).getParentDirectory().getFullPathName());
            const auto scan = runIsolated (environment, { ARDOUR_VST3_SCANNER, "-f", vst3Bundle.getFullPathName() }, 60);

            ASSERT_TRUE (scan.output.contains ("Found Plugin: Ostinal") && scan.output.contains ("Saved VST3 plugin cache"))
                << ARDOUR_VST3_SCANNER << " did not index " << vst3Bundle.getFullPathName() << ":\n" << scan.output;
        }
    };

    TEST_P (ArdourRecording, RecordsEveryBeatOfTheDefaultPatternFromBothFormats)
    {
        ASSERT_TRUE (juce::File (ARDOUR_LUA).existsAsFile()) << ARDOUR_LUA << " is missing: scripts/install-deps.sh installs Ardour";
        ASSERT_TRUE (vst3Bundle.isDirectory() && lv2Bundle.isDirectory());
        indexVst3Bundle();
        if (HasFatalFailure())
            return;

        const auto c = GetParam();
        const auto session = home.folder.getChildFile ("session");
        auto environment = home.environment();
        environment.add ("VST3_PATH=" + vst3Bundle.getParentDirectory().getFullPathName());
        environment.add ("LV2_PATH=" + lv2Bundle.getParentDirectory().getFullPathName());

        const auto run = runIsolated (environment,
                                      { ARDOUR_LUA, OSTINAL_DAW_SCRIPT, session.getFullPathName(), juce::String (c.bpm),
                                        juce::String (c.numerator), juce::String (c.denominator), juce::String (recordedBars),
                                        "VST3=Ostinal", juce::String ("LV2=") + OSTINAL_LV2_URI },
                                      120);
        ASSERT_TRUE (run.started);
        ASSERT_EQ (run.exitCode, 0) << "ardour7-lua failed (124: timed out):\n" << run.output.getLastCharacters (4000);

        for (const auto* format : { "VST3", "LV2" })
        {
            SCOPED_TRACE (format);
            const auto marker = juce::String ("RECORDED ") + format + " ";
            ASSERT_TRUE (run.output.contains (marker)) << run.output.getLastCharacters (4000);

            // No path: Ardour kept no file, because no MIDI reached the recorder.
            const auto path = run.output.fromFirstOccurrenceOf (marker, false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
            Recording recording;
            recording.ticksPerQuarter = ardourTicksPerQuarter;
            if (path.isNotEmpty())
            {
                recording = readRecording (juce::File (path), c);
                ASSERT_GT (recording.ticksPerQuarter, 0) << "unreadable MIDI file " << path;
            }

            const auto ticksPerQuarter = recording.ticksPerQuarter;
            const auto expected = expectedNoteOns (c, ticksPerQuarter);

            EXPECT_TRUE (recording.noteOns == expected)
                << format << " in " << c.numerator << "/" << c.denominator << " at " << c.bpm << " BPM: "
                << recording.noteOns.size() << " note-ons in the " << recordedBars << " bars, expected " << expected.size()
                << " (" << recording.noteOnsAfterTheBars << " more after them)\n"
                << "recorded (note-ons per row and bar [positions in quarter notes from the bar start]):\n"
                << summary (recording.noteOns, c, ticksPerQuarter)
                << "expected:\n" << summary (expected, c, ticksPerQuarter);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Sessions, ArdourRecording,
                              ::testing::Values (SessionCase { 120, 4, 4 }, SessionCase { 97, 4, 4 },
                                                 SessionCase { 120, 3, 4 }, SessionCase { 97, 3, 4 }),
                              [] (const ::testing::TestParamInfo<SessionCase>& test) { return caseName (test.param); });
}
