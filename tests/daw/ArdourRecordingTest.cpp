#include "ArdourSession.h"
#include "RecordedNotes.h"

#include <gtest/gtest.h>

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
    using namespace RecordedNotes;

    constexpr int recordedBars = 2;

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

    std::vector<int> barLines (const SessionCase& c, int ticksPerQuarter)
    {
        std::vector<int> lines;
        for (int bar = 0; bar <= recordedBars; ++bar)
            lines.push_back (juce::roundToInt (bar * c.quartersPerBar() * ticksPerQuarter));
        return lines;
    }

    class ArdourRecording : public ::testing::TestWithParam<SessionCase>
    {
    protected:
        ArdourSession::Recorder recorder;
    };

    TEST_P (ArdourRecording, RecordsEveryBeatOfTheDefaultPatternFromBothFormats)
    {
        ASSERT_TRUE (recorder.prepare());

        const auto c = GetParam();
        const auto run = recorder.record ({ juce::String (c.bpm), juce::String (c.numerator), juce::String (c.denominator), juce::String (recordedBars) });
        ASSERT_TRUE (run.succeeded());

        ArdourSession::forEachRecording (run, { "VST3", "LV2" }, [&] (const char* format, const Recording& recording)
        {
            const auto lines = barLines (c, recording.ticksPerQuarter);
            const auto expected = defaultPatternNoteOns (lines);

            const auto inTheBars = noteOnsBefore (recording.noteOns, lines.back());

            EXPECT_TRUE (inTheBars == expected)
                << format << " in " << c.numerator << "/" << c.denominator << " at " << c.bpm << " BPM: "
                << inTheBars.size() << " note-ons in the " << recordedBars << " bars, expected " << expected.size()
                << " (" << recording.noteOns.size() - inTheBars.size() << " more after them)\n"
                << "recorded (note-ons per row and bar [positions in quarter notes]):\n"
                << summary (inTheBars, lines, recording.ticksPerQuarter, 0)
                << "expected:\n" << summary (expected, lines, recording.ticksPerQuarter, 0);
        });
    }

    INSTANTIATE_TEST_SUITE_P (Sessions, ArdourRecording,
                              ::testing::Values (SessionCase { 120, 4, 4 }, SessionCase { 97, 4, 4 },
                                                 SessionCase { 120, 3, 4 }, SessionCase { 97, 3, 4 }),
                              [] (const ::testing::TestParamInfo<SessionCase>& test) { return caseName (test.param); });
}
