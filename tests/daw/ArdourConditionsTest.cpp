#include "ArdourSession.h"
#include "RecordedNotes.h"
#include "engine/BeatCondition.h"
#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

#include <vector>

// Plays the built VST3 and LV2 bundles in Debian's Ardour 7.3, headless, with beats' conditions
// set as plug-in parameters and fill drawn as the host's automation, and checks the MIDI Ardour
// records, tick for tick, over four bars of 4/4 at 120 BPM (every expected position is a whole
// number of Ardour's 1,920ths of a quarter, as in ArdourRecordingTest).
//
// The default pattern (five rows of 4 beats, notes 36 to 40) with: row 1's beat 2 "fill" and
// beat 3 "not fill"; row 2's beat 1 "first"; row 3 a chain of "not previous", "previous", "not
// previous", "previous"; row 4 "not neighbour" on every beat, under row 3. The session automates
// `fill` on from bar 4's line to the end of bar 4, off before.
namespace
{
    using namespace RecordedNotes;

    constexpr int bpm = 120;
    constexpr int recordedBars = 4;
    constexpr int samplesPerBar = 4 * 60 * ArdourSession::sampleRate / bpm;

    struct ConditionSetting
    {
        int row, beat; // beat from 1
        BeatCondition condition;
    };

    const std::vector<ConditionSetting> conditions {
        { 0, 2, BeatCondition::fill },        { 0, 3, BeatCondition::notFill },
        { 1, 1, BeatCondition::first },
        { 2, 1, BeatCondition::notPrevious }, { 2, 2, BeatCondition::previous },
        { 2, 3, BeatCondition::notPrevious }, { 2, 4, BeatCondition::previous },
        { 3, 1, BeatCondition::notNeighbour }, { 3, 2, BeatCondition::notNeighbour },
        { 3, 3, BeatCondition::notNeighbour }, { 3, 4, BeatCondition::notNeighbour },
    };

    // What each row plays, bar by bar, beat by beat ('x' sounds), worked out by hand.
    const char* const plays[rows][recordedBars] = {
        // Fill off in bars 1 to 3, on in bar 4: beat 2 takes beat 3's place there.
        { "x.xx", "x.xx", "x.xx", "xx.x" },
        // "first" only in the bar playback starts in.
        { "xxxx", ".xxx", ".xxx", ".xxx" },
        // The chain starts as "did not play": beat 1 plays, so beat 2 does; beat 3 does not, so
        // beat 4 does not, so the next bar's beat 1 plays again.
        { "xx..", "xx..", "xx..", "xx.." },
        // The opposite of row 3 at the same samples.
        { "..xx", "..xx", "..xx", "..xx" },
        { "xxxx", "xxxx", "xxxx", "xxxx" },
    };

    using ArdourSession::ScriptParameter;

    juce::StringArray sessionArguments()
    {
        juce::StringArray arguments { juce::String (bpm), "4", "4", juce::String (recordedBars) };

        for (const auto& c : conditions)
            arguments.add (ScriptParameter (ParameterIds::condition (c.row, c.beat)).set (static_cast<float> (c.condition)));

        arguments.add ("AUTOMATE=" + ScriptParameter (ParameterIds::fill).address + ":" + juce::String (3 * samplesPerBar) + ":" + juce::String (4 * samplesPerBar));
        return arguments;
    }

    TEST (ArdourConditions, RecordsTheBeatsConditionsAllowWithFillAutomatedByTheHostFromBothFormats)
    {
        ArdourSession::Recorder recorder;
        ASSERT_TRUE (recorder.prepare());

        const auto arguments = sessionArguments();
        const auto run = recorder.record (arguments);
        ASSERT_TRUE (run.succeeded());

        ArdourSession::forEachRecording (run, { "VST3", "LV2" }, [&] (const char* format, const Recording& recording)
        {
            std::vector<int> lines;
            for (int bar = 0; bar <= recordedBars; ++bar)
                lines.push_back (bar * 4 * recording.ticksPerQuarter);

            const auto expected = patternNoteOns (lines, [] (int row, int bar, int beat) { return plays[row][bar][beat] == 'x'; });
            const auto inTheBars = noteOnsBefore (recording.noteOns, lines.back());

            EXPECT_TRUE (inTheBars == expected)
                << format << " with " << arguments.joinIntoString (" ") << ": "
                << inTheBars.size() << " note-ons in the " << recordedBars << " bars, expected " << expected.size() << "\n"
                << "recorded (note-ons per row and bar [positions in quarter notes]):\n"
                << summary (inTheBars, lines, recording.ticksPerQuarter, 0)
                << "expected:\n" << summary (expected, lines, recording.ticksPerQuarter, 0);
        });
    }
}
