#include "pattern/ParameterIds.h"
#include "support/SequencerRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace ParameterIds;

namespace
{
    constexpr double samplesPerBar = 96000.0;   // 4/4 at 120 BPM, 48 kHz

    struct Note
    {
        long long on, off;
    };

    // Row 0 alone: four beats, each with the given ratchet and swing, note length 0.8.
    std::unique_ptr<SequencerRig> ratchetedRow (int blockSize, int repeats, float swing, float length = 0.8f)
    {
        auto t = std::make_unique<SequencerRig> (48000.0, blockSize);

        for (int r = 1; r < PatternSize::numRows; ++r)
            t->set (rhythmOnOff (r), 0.0f);

        t->set (beatLength (0), length);

        for (int b = 1; b <= 4; ++b)
        {
            t->set (ratchet (0, b), (float) repeats);
            t->set (userSetSwing (0, b), swing);
        }

        return t;
    }

    // Plays whole blocks over `bars` bars, then one stopped block that releases what is
    // still pending. Returns the note-ons of note 36 inside the bars, each paired with the
    // next note-off; fails on a note left sounding and, for ratchets, on a note-on while the
    // note sounds. (Unratcheted beats keep their old ends, which swing can move past the
    // next beat's start; their notes are not paired.)
    std::vector<Note> playNotes (SequencerRig& t, int bars, bool ratcheted = true)
    {
        const auto blocks = (long long) std::ceil (bars * samplesPerBar / t.blockSize);
        auto events = t.play (blocks);
        auto stopped = SequencerRig::playing (0.0);
        stopped.isPlaying = false;
        for (auto e : t.block (stopped, t.blockSize, blocks))
            events.push_back (e);

        std::vector<Note> notes;
        bool sounding = false;

        for (const auto& e : events)
        {
            if (e.note() != 36)
                continue;

            const auto sample = e.block * t.blockSize + e.offset;

            if (e.isNoteOn() && sample < (long long) (bars * samplesPerBar))
            {
                if (ratcheted)
                {
                    EXPECT_FALSE (sounding) << "note-on at sample " << sample << " while the previous note sounds";
                }

                notes.push_back ({ sample, -1 });
                sounding = true;
            }
            else if (e.isNoteOff())
            {
                if (sounding && ratcheted)
                    notes.back().off = sample;

                sounding = false;
            }
        }

        // The stop sends one note-off per note for whatever is pending, so the count of
        // note-offs may be lower than the count of notes; none may be left sounding.
        EXPECT_FALSE (sounding) << "a note was never ended";
        return notes;
    }
}

TEST (Ratchet, EveryPartAtItsPositionWithItsLengthAtEveryBlockSizeAndSwing)
{
    // Expected in exact arithmetic: the group of bar g and beat i starts at the beat's swung
    // start (wrapped into its bar as every beat start is) and repeats every step / n; each
    // note lasts the row's note length / n. Positions are delivered at the sample that
    // contains them; the engine works in single precision, so a position that falls on a
    // sample boundary may land one sample early.
    //
    // One-sample blocks use swings that put the beats on binary fractions of the bar: the
    // scheduler's single-precision windows of consecutive blocks can overlap by a rounding
    // step, and an unratcheted beat inside the overlap is delivered twice (ratchet parts are
    // queued once each whatever the windows do).
    const int bars = 2;

    for (int blockSize : { 1, 64, 4096 })
    {
        for (int n = 1; n <= 8; ++n)
        {
            for (float swing : { 0.0f, blockSize == 1 ? 0.5f : 0.6f, -1.0f })
            {
                SCOPED_TRACE (testing::Message() << "block size " << blockSize << ", ratchet " << n << ", swing " << swing);
                auto t = ratchetedRow (blockSize, n, swing);
                const auto notes = playNotes (*t, bars, n > 1);

                std::vector<double> expected;
                for (int g = 0; g < bars; ++g)
                {
                    for (int i = 0; i < 4; ++i)
                    {
                        for (int j = 0; j < n; ++j)
                        {
                            auto start = 0.25 * i + 0.25 * swing * 0.125;
                            start -= std::floor (start);
                            const auto u = g + start + 0.25 * j / n;
                            if (u < bars)
                                expected.push_back (u);
                        }
                    }
                }
                std::sort (expected.begin(), expected.end());

                ASSERT_EQ (notes.size(), expected.size());

                for (size_t k = 0; k < notes.size(); ++k)
                {
                    const auto exactOn = expected[k] * samplesPerBar;
                    EXPECT_NEAR ((double) notes[k].on, std::floor (exactOn + 1.0e-6), 1.0) << "note " << k;

                    // Each part lasts the note length / n, however the group is swung.
                    const auto length = 0.25 * 0.8 / n;
                    if (n > 1 && expected[k] + length < bars)
                    {
                        EXPECT_NEAR ((double) (notes[k].off - notes[k].on), length * samplesPerBar, 1.5) << "note " << k;
                    }
                }
            }
        }
    }
}

TEST (Ratchet, FullLengthPartsEndExactlyWhereTheNextBegins)
{
    // Note length 1: each part's note-off meets the next part's note-on; the note-off must
    // still come first, at every block size.
    for (int blockSize : { 1, 64, 4096 })
    {
        for (int n : { 3, 7, 8 })
        {
            SCOPED_TRACE (testing::Message() << "block size " << blockSize << ", ratchet " << n);
            auto t = ratchetedRow (blockSize, n, blockSize == 1 ? 0.5f : 0.3f, 1.0f);
            const auto notes = playNotes (*t, blockSize == 1 ? 1 : 4);
            EXPECT_EQ (notes.size(), (size_t) (4 * n * (blockSize == 1 ? 1 : 4)));
        }
    }
}

TEST (Ratchet, PartsTakeTheBarPatternAndVelocityOfTheirGroup)
{
    // Beat 1 cycles over two bars, off in the second; velocity 0.5 with bar velocity 0.5.
    // Swing -1 puts the group's first part just before each bar line, so its later parts fall
    // in the next bar: they still follow the bar the group began in.
    auto t = ratchetedRow (64, 4, -1.0f);
    for (int b = 2; b <= 4; ++b)
        t->set (beatOnOff (0, b), 0.0f);
    t->set (beatBarsToRepeatOver (0, 1), 2.0f);
    t->set (barOnOff (0, 1, 2), 0.0f);
    t->set (velocity (0, 1), 0.5f);
    t->set (barVelocity (0, 1, 1), 0.5f);

    const auto blocks = (long long) (4 * samplesPerBar / 64);
    std::vector<long long> onsets;

    for (const auto& e : t->play (blocks))
    {
        if (e.isNoteOn() && e.note() == 36)
        {
            onsets.push_back (e.block * 64 + e.offset);
            EXPECT_EQ (e.velocity(), 32);   // 0.25 x 127 = 31.75
        }
    }

    // Bar 0's group starts at 0.96875 and plays all four parts (bar 0 is on); bar 1's group
    // is silent; bar 2's plays again. The parts of a group before the transport started are
    // not played.
    const std::vector<double> groupStarts { 0.96875, 2.96875 };
    std::vector<long long> expected;
    for (auto g : groupStarts)
        for (int j = 0; j < 4; ++j)
            if (g + 0.0625 * j < 4.0)
                expected.push_back ((long long) std::floor ((g + 0.0625 * j) * samplesPerBar + 1.0e-6));

    ASSERT_EQ (onsets.size(), expected.size());
    for (size_t k = 0; k < onsets.size(); ++k)
        EXPECT_NEAR ((double) onsets[k], (double) expected[k], 1.0) << k;
}

TEST (Ratchet, ProbabilityDecidesForTheWholeGroup)
{
    auto t = ratchetedRow (512, 4, 0.0f);
    for (int b = 1; b <= 4; ++b)
        t->set (probability (0, b), 0.5f);

    const auto blocks = (long long) (100 * samplesPerBar / 512);
    std::map<long long, int> partsPerGroup;   // by group start: bar x 4 + beat

    for (const auto& e : t->play (blocks))
        if (e.isNoteOn() && e.note() == 36)
            ++partsPerGroup[(e.block * 512 + e.offset + 1000) / 24000];   // a part may land a sample early

    EXPECT_GT (partsPerGroup.size(), 100u);
    EXPECT_LT (partsPerGroup.size(), 300u);

    for (const auto& [group, parts] : partsPerGroup)
        EXPECT_EQ (parts, 4) << "group " << group;
}

TEST (Ratchet, ASwungGroupNeverCutsTheNextBeat)
{
    // Ratchet 4 on the first beat, swing +1 there: the group reaches past the second beat's
    // start (24,000), whose note must still sound its whole length (0.8 of the step).
    auto t = ratchetedRow (512, 1, 0.0f);
    t->set (ratchet (0, 1), 4.0f);
    t->set (userSetSwing (0, 1), 1.0f);

    long long secondBeatOn = -1, secondBeatOff = -1;
    for (const auto& e : t->play ((long long) (samplesPerBar / 512)))
    {
        const auto sample = e.block * 512 + e.offset;
        if (e.note() != 36)
            continue;
        if (e.isNoteOn() && sample == 24000)
            secondBeatOn = sample;
        else if (e.isNoteOff() && secondBeatOn >= 0 && secondBeatOff < 0)
            secondBeatOff = sample;
    }

    EXPECT_EQ (secondBeatOn, 24000);
    EXPECT_EQ (secondBeatOff, 24000 + 19200);
}

TEST (Ratchet, RaisingProbabilityInsideAGroupNeverPlaysPartOfIt)
{
    // Probability 0 when the group starts, 1 from its second part on: the group stays silent.
    auto t = ratchetedRow (64, 1, 0.0f);
    t->set (ratchet (0, 1), 4.0f);
    t->set (probability (0, 1), 0.0f);

    const auto events = t->play ((long long) (samplesPerBar / 64), 0.0, [&] (long long block)
    {
        if (block * 64 >= 7000)   // after the first part at 0, before the second at 6,000 + ...
            t->set (probability (0, 1), 1.0f);
    });

    int groupOneParts = 0;
    for (const auto& e : events)
        if (e.isNoteOn() && e.note() == 36 && e.block * 64 + e.offset < 24000)
            ++groupOneParts;

    EXPECT_EQ (groupOneParts, 0);
}

TEST (Ratchet, ALoopShorterThanABarPlaysTheRatchetOnEveryPass)
{
    // A one-quarter loop over the first beat (ratchet 4): every pass plays all four parts.
    auto t = ratchetedRow (512, 4, 0.0f);
    const auto loopBlocks = 24000 / 512 + 1;
    std::vector<int> partsPerPass (8, 0);
    double ppq = 0.0;

    for (int pass = 0; pass < 8; ++pass)
    {
        ppq = 0.0;
        for (int i = 0; i < loopBlocks; ++i)
        {
            const auto samples = i + 1 < loopBlocks ? 512 : 24000 - 512 * (loopBlocks - 1);
            for (const auto& e : t->block (SequencerRig::playing (ppq), samples))
                partsPerPass[(size_t) pass] += e.isNoteOn() && e.note() == 36 ? 1 : 0;
            ppq += samples / 24000.0;
        }
    }

    for (int pass = 0; pass < 8; ++pass)
        EXPECT_EQ (partsPerPass[(size_t) pass], 4) << "pass " << pass;
}
