#include "pattern/ParameterIds.h"
#include "support/SequencerRig.h"

#include <gtest/gtest.h>

#include <map>

using namespace ParameterIds;

TEST (NoteSafety, OffBeatsSendNoNoteOffOfTheirOwnAndTheQueueStaysBounded)
{
    // Small blocks, many off beats and off bars: an off beat ends only a note that sounds, so
    // every note-off answers one note-on.
    SequencerRig t (48000.0, 16);

    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        t.set (selectedNumberOfBeats (r), 32.0f);
        for (int b = 1; b <= 32; ++b)
        {
            t.set (beatOnOff (r, b), b % 2 == 0 ? 0.0f : 1.0f);
            t.set (beatBarsToRepeatOver (r, b), 2.0f);
            t.set (barOnOff (r, b, 2), 0.0f);
        }
    }

    const auto blocksPerBar = 96000 / 16;
    int largestQueue = 0;
    std::map<int, int> noteOns, noteOffs;

    t.play (blocksPerBar * 100, 0.0, [&] (long long)
    {
        for (const auto& e : eventsOf (t.midi))
            ++(e.isNoteOff() ? noteOffs : noteOns)[e.note()];

        largestQueue = std::max (largestQueue, t.sequencer.getOutput().getNumQueued());
    });

    EXPECT_LE (largestQueue, PatternSize::numRows * 32 * 2);

    // Per row: the 16 on beats of every other bar, each ended once (the last one may still
    // sound).
    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        EXPECT_EQ (noteOns[36 + r], 50 * 16) << "row " << r;
        EXPECT_NEAR (noteOffs[36 + r], noteOns[36 + r], 1) << "row " << r;
    }
}

TEST (NoteSafety, NoteEndingOnTheSecondBarLineIsStillEnded)
{
    // One beat per bar, length 1, swing 1: the end lands exactly two bars on.
    SequencerRig t (48000.0, 1500);
    for (int r = 1; r < PatternSize::numRows; ++r)
        t.set (rhythmOnOff (r), 0.0f);

    t.set (selectedNumberOfBeats (0), 1.0f);
    t.set (beatLength (0), 1.0f);
    t.set (userSetSwing (0, 1), 1.0f);

    const auto events = t.play (64 * 3);
    std::vector<long long> offs;
    for (const auto& e : events)
        if (e.isNoteOff())
            offs.push_back (e.block * 1500 + e.offset);

    // Each note starts an eighth into the bar and asks to end exactly on the bar line after
    // next; the row's next beat, an eighth into the next bar, ends it first.
    EXPECT_EQ (offs, (std::vector<long long> { 108000, 204000 }));
    EXPECT_LE (t.sequencer.getOutput().getNumQueued(), 1);
}

TEST (NoteSafety, StoppingEndsEveryPendingNoteAtOnce)
{
    SequencerRig t (48000.0, 1500);
    t.set (beatLength (0), 1.0f);
    t.play (3);   // note-ons of every row's first beat; their note-offs are still queued

    auto stopped = SequencerRig::playing (3 * t.quartersPerBlock());
    stopped.isPlaying = false;

    const auto first = t.block (stopped, 1500);
    std::vector<MidiEvent> expected;
    for (int r = 0; r < PatternSize::numRows; ++r)
        expected.push_back (noteOffAt (0, 0, 36 + r));

    EXPECT_EQ (first, expected);
    EXPECT_EQ (t.sequencer.getOutput().getNumQueued(), 0);
    EXPECT_TRUE (t.block (stopped, 1500).empty());

    // Playback from the start plays the first beats again.
    const auto again = t.play (1);
    EXPECT_EQ (std::count_if (again.begin(), again.end(), [] (const MidiEvent& e) { return e.isNoteOn(); }), PatternSize::numRows);
}

TEST (NoteSafety, StoppingBeforeAnyPlaybackSendsNothing)
{
    SequencerRig t;
    auto stopped = SequencerRig::playing (0.0);
    stopped.isPlaying = false;
    EXPECT_TRUE (t.block (stopped, 512).empty());
}

TEST (NoteSafety, ConsecutiveWindowsNeitherOverlapNorLeaveGaps)
{
    // Windows are rounded to float block by block; without joining them a beat that falls
    // where two of them overlap sounds twice (one-sample blocks with swing showed it), and
    // one in a gap not at all. Every beat sounds exactly once per bar whatever the blocks.
    for (int blockSize : { 1, 3, 64 })
        for (float swing : { 0.3f, -0.7f, 0.55f })
        {
            SCOPED_TRACE (testing::Message() << blockSize << " samples, swing " << swing);
            SequencerRig t (48000.0, blockSize);
            for (int r = 1; r < PatternSize::numRows; ++r)
                t.set (rhythmOnOff (r), 0.0f);
            t.set (beatLength (0), 0.8f);
            for (int b = 1; b <= 4; ++b)
                t.set (userSetSwing (0, b), swing);

            const auto events = t.play (2 * 96000 / blockSize);
            const auto noteOns = std::count_if (events.begin(), events.end(), [] (const MidiEvent& e) { return e.isNoteOn(); });
            EXPECT_EQ (noteOns, 8);
        }
}

TEST (NoteSafety, ABlockAskingForMoreNotesThanItHoldsLosesStartsNeverEnds)
{
    // 100,000 BPM in 1/64 bars: thousands of bars a block, far more ratchet parts than the
    // output holds. Starts are lost and counted; every note that started ends, none twice.
    SequencerRig t (44100.0, 4096);
    t.bpm = 100000.0;
    t.numerator = 1;
    t.denominator = 64;

    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        t.set (selectedNumberOfBeats (r), 32.0f);
        for (int b = 1; b <= 32; ++b)
            t.set (ratchet (r, b), 8.0f);
    }

    std::map<int, int> sounding;
    auto faults = 0;
    const auto check = [&] (const std::vector<MidiEvent>& events)
    {
        for (const auto& e : events)
        {
            auto& count = sounding[e.note()];
            count += e.isNoteOn() ? 1 : -1;
            faults += count < 0 || count > 1;
        }
    };

    for (int b = 0; b < 4; ++b)
        check (t.block (SequencerRig::playing (b * t.quartersPerBlock(), t.bpm, 1, 64), t.blockSize, b));

    auto stopped = SequencerRig::playing (4 * t.quartersPerBlock(), t.bpm, 1, 64);
    stopped.isPlaying = false;
    check (t.block (stopped, t.blockSize, 4));

    EXPECT_GT (t.sequencer.getOutput().getNumDropped(), 0);
    EXPECT_EQ (faults, 0);
    for (const auto& [note, count] : sounding)
        EXPECT_EQ (count, 0) << "note " << note;
}
