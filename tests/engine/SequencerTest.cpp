#include "pattern/ParameterIds.h"
#include "support/SequencerRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ParameterIds;

namespace
{
    constexpr double samplesPerBar = 96000.0;   // 4/4 at 120 BPM, 48 kHz

    long long sampleOf (const MidiEvent& e, int blockSize) { return e.block * blockSize + e.offset; }

    std::vector<MidiEvent> filter (const std::vector<MidiEvent>& events, int note, bool noteOns)
    {
        std::vector<MidiEvent> out;
        for (const auto& e : events)
            if (e.note() == note && (noteOns ? e.isNoteOn() : e.isNoteOff()))
                out.push_back (e);
        return out;
    }

    // Only row 0 plays, so a scenario's events are one row's.
    void soloRowZero (SequencerRig& t)
    {
        for (int r = 1; r < PatternSize::numRows; ++r)
            t.set (rhythmOnOff (r), 0.0f);
    }

    // Bars (from 0) in which beat 1 of row 0 sounds.
    std::vector<int> barsWithFirstBeat (const std::vector<MidiEvent>& events, int blockSize)
    {
        std::vector<int> bars;
        for (const auto& e : filter (events, 36, true))
            if (std::fmod ((double) sampleOf (e, blockSize), samplesPerBar) < 1.0)
                bars.push_back ((int) (sampleOf (e, blockSize) / samplesPerBar));
        return bars;
    }
}

TEST (Sequencer, RowsPlayTheirOwnNotes)
{
    SequencerRig t;

    for (int r = 0; r < PatternSize::numRows; ++r)
        EXPECT_EQ (t.sequencer.getRow (r).getNoteNumber(), 36 + r);

    t.set (midiNoteNumber (2), 60.7f);
    EXPECT_EQ (t.sequencer.getRow (2).getNoteNumber(), 60);
}

TEST (Sequencer, BeatsDivideTheBarEvenly)
{
    // Note-ons at the sample nearest i / beats of a 96,000-sample bar, half beats included:
    // a row of 4.5 beats plays five beats, 2/9 of a bar apart.
    struct Case { float beats; std::vector<long long> samples; };
    const Case cases[] = {
        { 1.0f, { 0 } },
        { 1.5f, { 0, 64000 } },
        { 4.0f, { 0, 24000, 48000, 72000 } },
        { 4.5f, { 0, 21333, 42667, 64000, 85333 } },
        { 3.0f, { 0, 32000, 64000 } },
    };

    for (const auto& c : cases)
    {
        SequencerRig t (48000.0, 512);
        for (int r = 1; r < PatternSize::numRows; ++r)
            t.set (rhythmOnOff (r), 0.0f);
        t.set (selectedNumberOfBeats (0), c.beats);

        std::vector<long long> samples;
        for (const auto& e : filter (t.play (96000 / 512 + 1), 36, true))
            if (sampleOf (e, 512) < 96000)
                samples.push_back (sampleOf (e, 512));

        EXPECT_EQ (samples, c.samples) << c.beats << " beats per bar";
    }
}

TEST (Sequencer, DefaultBarPlaysFourBeatsPerRowWithVelocity95)
{
    SequencerRig t (48000.0, 1500);
    const auto events = t.play (64);   // exactly one bar

    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        const auto ons = filter (events, 36 + r, true);
        const auto offs = filter (events, 36 + r, false);
        ASSERT_EQ (ons.size(), 4u) << "row " << r;
        ASSERT_EQ (offs.size(), 4u) << "row " << r;

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (sampleOf (ons[(size_t) i], 1500), 24000 * i);
            EXPECT_EQ (ons[(size_t) i].velocity(), 95);
            EXPECT_NEAR ((double) sampleOf (offs[(size_t) i], 1500), 24000 * i + 9600, 1.0);   // 0.1 bar later
        }
    }
}

TEST (Sequencer, HalfQuarterBlocksDeliverTheSecondBeatAtTheStartOfTheThirdBlock)
{
    SequencerRig t (48000.0, 12000);
    soloRowZero (t);
    t.set (beatLength (0), 0.5f);
    const auto events = t.play (4);

    const std::vector<MidiEvent> expected { noteOnAt (0, 0, 36, 95),   // beat 1 at 0
                                            noteOffAt (1, 0, 36),       // its end at 0.125 bar
                                            noteOnAt (2, 0, 36, 95),   // beat 2 at 0.25 bar
                                            noteOffAt (3, 0, 36) };     // its end at 0.375 bar
    EXPECT_EQ (events, expected);
}

TEST (Sequencer, VelocityIsTheRoundedFloatProductHalvesToEven)
{
    struct Case { float velocity, barVelocity; int expected; };
    const Case cases[] = {
        { 0.75f, 1.0f, 95 },                         // 95.25
        { 0.5f, 1.0f, 64 },                          // 63.5 goes to the even 64
        { (float) (62.5 / 127.0), 1.0f, 62 },        // 62.5 goes to the even 62
        { 1.0f, 1.0f, 127 },
        { 0.3f, 0.5f, 19 },                          // 19.05
    };

    for (const auto& c : cases)
    {
        SequencerRig t (48000.0, 1500);
        soloRowZero (t);
        t.set (velocity (0, 1), c.velocity);
        t.set (barVelocity (0, 1, 1), c.barVelocity);
        const auto events = t.play (2);
        ASSERT_FALSE (events.empty());
        EXPECT_EQ (events.front().bytes, (std::vector<int> { 0x90, 36, c.expected })) << c.velocity << " x " << c.barVelocity;
    }

    // Bar velocity 0: a note-on of velocity 0 would be a note-off on a silent key; no note plays.
    SequencerRig t (48000.0, 1500);
    soloRowZero (t);
    t.set (barVelocity (0, 1, 1), 0.0f);
    EXPECT_TRUE (t.play (2).empty());
}

TEST (Sequencer, SwingMovesStartByAnEighthStepAndEndByAWholeStep)
{
    // Blocks of 1500 samples are 1/16 quarter note, exact in float.
    SequencerRig t (48000.0, 1500);
    soloRowZero (t);
    t.set (userSetSwing (0, 2), 1.0f);
    t.set (userSetSwing (0, 1), -1.0f);
    const auto events = t.play (64 * 2);
    const auto ons = filter (events, 36, true);
    const auto offs = filter (events, 36, false);

    auto has = [] (const std::vector<MidiEvent>& list, long long sample)
    {
        return std::any_of (list.begin(), list.end(), [&] (const MidiEvent& e) { return sampleOf (e, 1500) == sample; });
    };

    EXPECT_TRUE (has (ons, 27000));          // beat 2: 0.28125 of the bar
    EXPECT_TRUE (has (offs, 57600));         // its end: 0.6
    EXPECT_TRUE (has (ons, 93000));          // beat 1 swung early: 0.96875, a 32nd before the bar line
    EXPECT_TRUE (has (offs, 96000 + 81600)); // its end 0.85 comes before its start in the bar
    EXPECT_FALSE (has (ons, 0));             // bar 1's first beat was due before playback began
}

TEST (Sequencer, SixEightBarsAreThreeQuarterNotesLong)
{
    SequencerRig t (48000.0, 1500);
    t.numerator = 6;
    t.denominator = 8;
    soloRowZero (t);
    const auto ons = filter (t.play (96), 36, true);   // two bars of 72000 samples

    std::vector<long long> samples;
    for (const auto& e : ons)
        samples.push_back (sampleOf (e, 1500));

    EXPECT_EQ (samples, (std::vector<long long> { 0, 18000, 36000, 54000, 72000, 90000, 108000, 126000 }));
}

TEST (Sequencer, BeatsPerBarSetsTheGrid)
{
    struct Case { float beats; std::vector<double> positions; };
    const Case cases[] = {
        { 1.0f, { 0.0 } },
        { 1.5f, { 0.0, 2.0 / 3.0 } },
        { 4.5f, { 0.0, 2.0 / 9.0, 4.0 / 9.0, 6.0 / 9.0, 8.0 / 9.0 } },
        { 32.0f, [] { std::vector<double> v; for (int i = 0; i < 32; ++i) v.push_back (i / 32.0); return v; }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.beats);
        SequencerRig t (48000.0, 512);
        soloRowZero (t);
        t.set (selectedNumberOfBeats (0), c.beats);
        const auto ons = filter (t.play (187), 36, true);   // just under one bar
        ASSERT_EQ (ons.size(), c.positions.size());

        // Positions that are not binary fractions land within a sample of the ideal time.
        for (size_t i = 0; i < ons.size(); ++i)
            EXPECT_NEAR ((double) sampleOf (ons[i], 512), c.positions[i] * samplesPerBar, 1.0) << "beat " << i;
    }
}

TEST (Sequencer, BarCycleSoundsInTheBarsThatAreOn)
{
    SequencerRig t (48000.0, 1500);
    soloRowZero (t);
    t.set (beatBarsToRepeatOver (0, 1), 3.0f);
    t.set (barOnOff (0, 1, 2), 0.0f);

    EXPECT_EQ (barsWithFirstBeat (t.play (64 * 8), 1500), (std::vector<int> { 0, 2, 3, 5, 6 }));
}

TEST (Sequencer, RowSwitchedOffKeepsItsBarCountersFrozen)
{
    SequencerRig t (48000.0, 1500);
    soloRowZero (t);
    t.set (beatBarsToRepeatOver (0, 1), 2.0f);
    t.set (barOnOff (0, 1, 2), 0.0f);

    // Off through bar 1 (from 0): its bar line passes unseen, so the cycle runs one bar late.
    const auto events = t.play (64 * 6, 0.0, [&] (long long block)
    {
        t.set (rhythmOnOff (0), block >= 64 && block < 128 ? 0.0f : 1.0f);
    });

    EXPECT_EQ (barsWithFirstBeat (events, 1500), (std::vector<int> { 0, 3, 5 }));
}

TEST (Sequencer, LoweringTheCycleBelowTheCounterRestartsIt)
{
    SequencerRig t (48000.0, 1500);
    soloRowZero (t);
    t.set (beatBarsToRepeatOver (0, 1), 4.0f);
    for (int k = 2; k <= 4; ++k)
        t.set (barOnOff (0, 1, k), 0.0f);

    // In bar 2 (counter 2) the cycle drops to 2: at the next bar line the counter returns to 0.
    const auto events = t.play (64 * 6, 0.0, [&] (long long block)
    {
        if (block == 64 * 2 + 10)
            t.set (beatBarsToRepeatOver (0, 1), 2.0f);
    });

    EXPECT_EQ (barsWithFirstBeat (events, 1500), (std::vector<int> { 0, 3, 5 }));
}

TEST (Sequencer, NoteNumberChangeAppliesToNewNotesOnly)
{
    SequencerRig t (48000.0, 1500);
    soloRowZero (t);
    const auto events = t.play (20, 0.0, [&] (long long block)
    {
        if (block == 1)
            t.set (midiNoteNumber (0), 60.0f);
    });

    // Beat 1's note-on went out on 36 in block 0; its queued note-off stays on 36.
    EXPECT_EQ (events.at (0), noteOnAt (0, 0, 36, 95));
    EXPECT_EQ (filter (events, 36, false).size(), 1u);
    EXPECT_EQ (filter (events, 60, true).size(), 1u);   // beat 2 at block 16
    EXPECT_EQ (filter (events, 60, true)[0], noteOnAt (16, 0, 60, 95));
}

TEST (Sequencer, ZeroSampleBlockEmitsNothing)
{
    SequencerRig t (48000.0, 512);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (t.block (SequencerRig::playing (0.0), 0, i).empty());
}

TEST (Sequencer, WithHumaniseOffTheHumanisationParametersDoNotChangeTheNotes)
{
    SequencerRig plain (48000.0, 512);
    SequencerRig changed (48000.0, 512);
    const auto before = plain.play (400);

    std::mt19937 random (19);
    const auto events = changed.play (400, 0.0, [&] (long long)
    {
        for (auto id : { humanisationScalingFactor, humanisationPopThreshold, humanisationPopScalingFactor,
                         humanisationEmphasiseOne, humanisationEmphasiseTheCount, humanisationFunctionSetting,
                         pushPullSineSwing, pushPullPhaseInvert, pushPullMagnitude,
                         pushPullSwingReset, pushPullPwm, pushPullRateOfSwingInBars })
            changed.set (id, (float) (random() % 3) * 0.5f);
        changed.set (globalBarsToRepeatOver, (float) (1 + random() % 32));
    });

    EXPECT_EQ (events, before);
}
