// Notes do not depend on how the host cuts time into blocks: random patterns played in blocks
// of 1, 7, 64, 512 and 4,096 samples and of random sizes give the same notes, each on the
// sample nearest its exact time.

#include "pattern/ParameterIds.h"
#include "support/SequencerRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

using namespace ParameterIds;

namespace
{
    constexpr double rate = 48000.0;
    constexpr double samplesPerBar = 96000.0;   // 4/4 at 120 BPM
    constexpr int bars = 64;

    struct Note
    {
        long long sample;
        std::vector<int> bytes;

        bool operator== (const Note& o) const { return sample == o.sample && bytes == o.bytes; }
        bool operator< (const Note& o) const { return std::tie (sample, bytes) < std::tie (o.sample, o.bytes); }
    };

    // Rows of 1 to 32 beats in halves, with swing, cycles, bar velocities, ratchets and
    // probability; `swing` false leaves every beat on its grid position.
    void randomPattern (SequencerRig& t, unsigned seed, bool swing)
    {
        std::mt19937 random (seed);
        auto chance = [&] (int percent) { return static_cast<int> (random() % 100) < percent; };

        for (int r = 0; r < PatternSize::numRows; ++r)
        {
            t.set (selectedNumberOfBeats (r), 1.0f + static_cast<float> (random() % 63) * 0.5f);
            t.set (beatLength (r), static_cast<float> (random() % 100) / 100.0f);

            for (int b = 1; b <= PatternSize::numBeats; ++b)
            {
                t.set (beatOnOff (r, b), chance (80) ? 1.0f : 0.0f);
                t.set (velocity (r, b), static_cast<float> (random() % 101) / 100.0f);
                if (swing && chance (40))
                    t.set (userSetSwing (r, b), static_cast<float> (static_cast<int> (random() % 201) - 100) / 100.0f);
                if (chance (30))
                    t.set (beatBarsToRepeatOver (r, b), static_cast<float> (1 + random() % 5));
                if (chance (30))
                    t.set (barOnOff (r, b, 2), 0.0f);
                if (chance (20))
                    t.set (ratchet (r, b), static_cast<float> (2 + random() % 7));
                if (chance (30))
                    t.set (probability (r, b), 0.5f);
            }
        }
    }

    // Humanise on with every humanisation and push-pull parameter acting, deep and fast.
    void humaniseEverything (SequencerRig& t)
    {
        t.set (humanise, 1.0f);
        t.set (humanisationScalingFactor, 0.5f);
        t.set (humanisationFunctionSetting, 1.0f);
        t.set (humanisationPopThreshold, 0.7f);
        t.set (humanisationPopScalingFactor, 0.6f);
        t.set (humanisationEmphasiseOne, 1.0f);
        t.set (humanisationEmphasiseTheCount, 1.0f);
        t.set (pushPullSineSwing, 0.0f);
        t.set (pushPullMagnitude, 1.0f);
        t.set (pushPullPwm, 0.8f);
        t.set (pushPullRateOfSwingInBars, 2.0f / 31.0f);
    }

    // The first note where two renders part, for the failure message.
    std::string firstDifference (const std::vector<Note>& a, const std::vector<Note>& b)
    {
        for (size_t i = 0; i < std::max (a.size(), b.size()); ++i)
            if (i >= a.size() || i >= b.size() || ! (a[i] == b[i]))
            {
                auto text = [] (const std::vector<Note>& v, size_t k)
                {
                    if (k >= v.size())
                        return std::string ("none");
                    std::string t = "@" + std::to_string (v[k].sample);
                    for (auto byte : v[k].bytes)
                        t += " " + std::to_string (byte);
                    return t;
                };
                return "note " + std::to_string (i) + ": " + text (a, i) + " against " + text (b, i);
            }
        return "none";
    }

    std::vector<Note> render (unsigned seed, bool swing, const std::function<int (std::mt19937&)>& blockSize, bool humanised = false)
    {
        SequencerRig t (rate, 4096);
        randomPattern (t, seed, swing);
        if (humanised)
            humaniseEverything (t);
        t.sequencer.setSeed (seed);

        std::mt19937 sizes (seed * 31u + 7u);
        std::vector<Note> notes;
        long long sample = 0;

        while (sample < bars * static_cast<long long> (samplesPerBar))
        {
            const auto n = blockSize (sizes);
            for (const auto& e : t.block (SequencerRig::playing (sample / 24000.0), n))
                if (sample + e.offset < bars * static_cast<long long> (samplesPerBar))
                    notes.push_back ({ sample + e.offset, e.bytes });
            sample += n;
        }

        // Within one sample the order of events of different notes is the host's to choose.
        std::stable_sort (notes.begin(), notes.end());
        return notes;
    }
}

TEST (BlockSize, NotesAreTheSameAtEveryBlockSize)
{
    for (const auto seed : { 1u, 2u, 3u })
        for (const auto swing : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "seed " << seed << (swing ? " with swing" : ""));
            const auto reference = render (seed, swing, [] (std::mt19937&) { return 512; });
            ASSERT_GT (reference.size(), 1000u);

            for (const int size : { 1, 7, 64, 4096 })
            {
                const auto notes = render (seed, swing, [size] (std::mt19937&) { return size; });
                EXPECT_TRUE (notes == reference) << size << "-sample blocks, " << firstDifference (notes, reference);
            }

            const auto notes = render (seed, swing, [] (std::mt19937& r) { return 1 + static_cast<int> (r() % 4096); });
            EXPECT_TRUE (notes == reference) << "random blocks, " << firstDifference (notes, reference);
        }
}

TEST (BlockSize, HumanisedNotesAreTheSameAtEveryBlockSize)
{
    // Velocities drawn from the seed and notes held back by the push-pull wave, queued at
    // their musical time: the same at every block size.
    for (const auto seed : { 6u, 7u })
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        const auto reference = render (seed, true, [] (std::mt19937&) { return 512; }, true);
        ASSERT_GT (reference.size(), 1000u);
        EXPECT_FALSE (reference == render (seed, true, [] (std::mt19937&) { return 512; }));

        for (const int size : { 1, 64, 4096 })
        {
            const auto notes = render (seed, true, [size] (std::mt19937&) { return size; }, true);
            EXPECT_TRUE (notes == reference) << size << "-sample blocks, " << firstDifference (notes, reference);
        }

        const auto notes = render (seed, true, [] (std::mt19937& r) { return 1 + static_cast<int> (r() % 4096); }, true);
        EXPECT_TRUE (notes == reference) << "random blocks, " << firstDifference (notes, reference);
    }
}

TEST (BlockSize, EveryBeatIsOnTheSampleNearestItsExactTime)
{
    // Without swing and ratchets a beat i of a row of n beats per bar starts at i / n of the
    // bar: every note-on lies within half a sample of bar x 96,000 + i x 96,000 / n.
    for (const auto seed : { 4u, 5u })
    {
        SequencerRig t (rate, 4096);
        randomPattern (t, seed, false);
        for (int r = 0; r < PatternSize::numRows; ++r)
            for (int b = 1; b <= PatternSize::numBeats; ++b)
                t.set (ratchet (r, b), 1.0f);

        std::vector<double> beatsPerBar;
        for (int r = 0; r < PatternSize::numRows; ++r)
            beatsPerBar.push_back (t.get (selectedNumberOfBeats (r)));

        long long sample = 0;
        int checked = 0;
        std::mt19937 sizes (seed);

        while (sample < 16 * static_cast<long long> (samplesPerBar))
        {
            const auto n = 1 + static_cast<int> (sizes() % 4096);
            for (const auto& e : t.block (SequencerRig::playing (sample / 24000.0), n))
            {
                if (! e.isNoteOn())
                    continue;

                // The nearest grid point of the row that plays this note (rows keep their notes).
                const auto row = e.note() - 36;
                const auto at = static_cast<double> (sample + e.offset);
                const auto step = samplesPerBar / beatsPerBar[(size_t) row];
                const auto barStart = std::floor (at / samplesPerBar + 1.0e-9) * samplesPerBar;
                const auto exact = barStart + std::round ((at - barStart) / step) * step;
                EXPECT_LE (std::abs (at - exact), 0.5 + 1.0e-9) << "row " << row << " at " << at;
                ++checked;
            }
            sample += n;
        }

        EXPECT_GT (checked, 100);
    }
}

TEST (BlockSize, BarsShorterThanABlockLoseNoNote)
{
    // 1/16 at 300 BPM: a bar is 2,400 samples, shorter than a 4,096-sample block.
    for (const int size : { 64, 4096 })
    {
        SequencerRig t (rate, size);
        t.bpm = 300.0;
        t.numerator = 1;
        t.denominator = 16;
        for (int r = 1; r < PatternSize::numRows; ++r)
            t.set (rhythmOnOff (r), 0.0f);
        t.set (selectedNumberOfBeats (0), 1.0f);

        const auto blocks = 200 * 2400 / size;
        const auto events = t.play (blocks);
        const auto ons = std::count_if (events.begin(), events.end(), [] (const MidiEvent& e) { return e.isNoteOn(); });
        EXPECT_EQ (ons, (blocks * size + 2399) / 2400) << size;   // one per bar line the blocks reach
    }
}
