// The "humanise" switch and the twelve humanisation and push-pull parameters, measured on a
// fixed pattern and seed: the velocity's spread and shape, the pops, the accents on beat 1
// and on the meter's counts, and the push-pull wave's delay bar by bar.

#include "engine/Humanisation.h"
#include "pattern/ParameterIds.h"
#include "support/SequencerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

using namespace ParameterIds;

namespace
{
    constexpr int blockSize = 512;
    constexpr long long samplesPerBar = 96000;   // 4/4 at 120 BPM, 48 kHz

    struct Note
    {
        long long sample;
        int velocity;
    };

    // Row 0 alone with `beats` beats per bar at velocity 0.5, humanise on and every
    // humanisation parameter at "nothing": each case switches on what it measures.
    std::unique_ptr<SequencerRig> soloRow (float beats, std::uint32_t seed = 7)
    {
        auto t = std::make_unique<SequencerRig> (48000.0, blockSize);
        for (int r = 1; r < PatternSize::numRows; ++r)
            t->set (rhythmOnOff (r), 0.0f);
        t->set (selectedNumberOfBeats (0), beats);
        for (int b = 1; b <= PatternSize::numBeats; ++b)
            t->set (velocity (0, b), 0.5f);

        t->set (humanise, 1.0f);
        t->set (humanisationScalingFactor, 0.0f);
        t->set (humanisationPopThreshold, 0.0f);
        t->set (humanisationPopScalingFactor, 0.0f);
        t->set (humanisationEmphasiseOne, 0.0f);
        t->set (humanisationEmphasiseTheCount, 0.0f);
        t->set (pushPullPwm, 0.0f);
        t->sequencer.setSeed (seed);
        return t;
    }

    long long samplesPerBarOf (const SequencerRig& t)
    {
        return std::llround (t.sampleRate * 60.0 / t.bpm * t.numerator * 4.0 / t.denominator);
    }

    // Row 0's note-ons over `bars` bars from the song's start.
    std::vector<Note> notesOf (SequencerRig& t, int bars)
    {
        const auto length = samplesPerBarOf (t) * bars;
        std::vector<Note> notes;
        for (const auto& e : t.play (length / t.blockSize + 1))
            if (e.isNoteOn() && e.note() == 36 && e.block * t.blockSize + e.offset < length)
                notes.push_back ({ e.block * t.blockSize + e.offset, e.velocity() });
        return notes;
    }

    // The velocity of the pattern without humanisation.
    int plainVelocity()
    {
        auto t = soloRow (1.0f);
        t->set (humanise, 0.0f);
        return notesOf (*t, 1).at (0).velocity;
    }
}

TEST (Humanisation, VelocitySpreadStaysWithinItsDepthAndTakesItsShape)
{
    // Spread 40 x sqrt (scaling factor) velocity steps either way. Uniform: half the notes
    // within half the spread; centre-weighted (the sum of two draws): three quarters;
    // drifting: every beat of a bar alike, moving by at most half the spread from bar to bar.
    struct Case { float scaling; int shape; double withinHalfLow, withinHalfHigh; };
    const Case cases[] = {
        { 0.01f, 0, 0.0, 1.0 },   // 4 steps: rounding, not the shape, decides the share
        { 0.25f, 0, 0.45, 0.55 },
        { 1.0f,  0, 0.45, 0.55 },
        { 0.25f, 1, 0.70, 0.80 },
        { 1.0f,  1, 0.70, 0.80 },
        { 0.25f, 2, 0.0, 1.0 },
        { 1.0f,  2, 0.0, 1.0 },
    };

    const auto base = plainVelocity();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scaling " << c.scaling << ", shape " << c.shape);
        auto t = soloRow (4.0f);
        t->set (humanisationScalingFactor, c.scaling);
        t->set (humanisationFunctionSetting, (float) c.shape);

        const auto spread = Humanisation::maxSpread * std::sqrt (c.scaling);
        const auto notes = notesOf (*t, 500);
        ASSERT_EQ (notes.size(), 2000u);

        int withinHalf = 0, largest = 0;
        for (const auto& n : notes)
        {
            const auto change = std::abs (n.velocity - base);
            ASSERT_LE (change, spread + 0.5f);
            largest = std::max (largest, change);
            withinHalf += change <= spread / 2.0f ? 1 : 0;
        }

        EXPECT_GE (largest, 0.8f * spread - 0.5f);
        const auto fraction = withinHalf / 2000.0;
        EXPECT_GE (fraction, c.withinHalfLow);
        EXPECT_LE (fraction, c.withinHalfHigh);

        if (c.shape == Humanisation::drift)
            for (size_t i = 4; i < notes.size(); ++i)
            {
                if (i % 4 != 0)
                    ASSERT_EQ (notes[i].velocity, notes[i - 1].velocity) << "note " << i;
                ASSERT_LE (std::abs (notes[i].velocity - notes[i - 4].velocity), spread / 2.0f + 1.0f) << "bar " << i / 4;
            }
    }
}

TEST (Humanisation, PopsComeAtTheirRateWithTheirStrength)
{
    // One note a bar over 2,000 bars: pops at 0.2 x threshold per note, within the two-sided
    // 99.9 % binomial band (3.29 standard deviations), each 24 x strength steps louder.
    struct Case { float threshold, strength; };
    const Case cases[] = { { 0.0f, 1.0f }, { 0.1f, 1.0f }, { 0.4f, 0.4f }, { 1.0f, 0.5f }, { 1.0f, 1.0f } };
    const auto base = plainVelocity();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "threshold " << c.threshold << ", strength " << c.strength);
        auto t = soloRow (1.0f);
        t->set (humanisationPopThreshold, c.threshold);
        t->set (humanisationPopScalingFactor, c.strength);

        const auto boost = (int) std::lround (Humanisation::maxPopBoost * c.strength);
        const auto notes = notesOf (*t, 2000);
        ASSERT_EQ (notes.size(), 2000u);

        int pops = 0;
        for (const auto& n : notes)
        {
            ASSERT_TRUE (n.velocity == base || n.velocity == base + boost) << n.velocity;
            pops += n.velocity == base + boost ? 1 : 0;
        }

        const auto p = Humanisation::maxPopChance * c.threshold;
        const auto mean = 2000.0 * p;
        const auto band = 3.29 * std::sqrt (2000.0 * p * (1.0 - p));
        EXPECT_GE (pops, mean - band);
        EXPECT_LE (pops, mean + band);
    }
}

TEST (Humanisation, AnotherSeedPlaysOtherVelocities)
{
    auto velocities = [] (std::uint32_t seed)
    {
        auto t = soloRow (8.0f, seed);
        t->set (humanisationScalingFactor, 0.25f);
        std::vector<int> v;
        for (const auto& n : notesOf (*t, 8))
            v.push_back (n.velocity);
        return v;
    };

    EXPECT_EQ (velocities (3), velocities (3));
    EXPECT_NE (velocities (3), velocities (4));
}

TEST (Humanisation, AccentsFallOnBeatOneAndOnTheCountsOfTheMeter)
{
    // Beat i of a row of n beats starts at count i x numerator / n of the bar; the beats
    // where that is a whole number are accented by the count accent, beat 1 by its own.
    struct Case { int numerator, denominator; float beats; bool one, count; std::vector<int> accented; };
    const Case cases[] = {
        { 4, 4, 4.0f,  false, true,  { 0, 1, 2, 3 } },
        { 4, 4, 8.0f,  false, true,  { 0, 2, 4, 6 } },
        { 4, 4, 5.0f,  false, true,  { 0 } },
        { 4, 4, 5.5f,  false, true,  { 0 } },
        { 4, 4, 2.0f,  false, true,  { 0, 1 } },
        { 3, 4, 3.0f,  false, true,  { 0, 1, 2 } },
        { 3, 4, 6.0f,  false, true,  { 0, 2, 4 } },
        { 3, 4, 4.0f,  false, true,  { 0 } },
        { 7, 8, 7.0f,  false, true,  { 0, 1, 2, 3, 4, 5, 6 } },
        { 7, 8, 14.0f, false, true,  { 0, 2, 4, 6, 8, 10, 12 } },
        { 7, 8, 3.5f,  false, true,  { 0, 1, 2, 3 } },
        { 7, 8, 4.0f,  false, true,  { 0 } },
        { 7, 8, 5.0f,  true,  false, { 0 } },
        { 4, 4, 5.5f,  true,  false, { 0 } },
    };

    const auto base = plainVelocity();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numerator << "/" << c.denominator << ", " << c.beats << " beats"
                                         << (c.one ? ", beat one" : ", the count"));
        auto t = soloRow (c.beats);
        t->numerator = c.numerator;
        t->denominator = c.denominator;
        t->set (humanisationEmphasiseOne, c.one ? 1.0f : 0.0f);
        t->set (humanisationEmphasiseTheCount, c.count ? 1.0f : 0.0f);
        const auto accent = (int) (c.one ? Humanisation::oneAccent : Humanisation::countAccent);

        const auto bar = (double) samplesPerBarOf (*t);
        const auto step = bar / c.beats;
        std::map<int, std::vector<int>> velocitiesByBeat;

        for (const auto& n : notesOf (*t, 3))
        {
            const auto within = std::fmod ((double) n.sample, bar);
            velocitiesByBeat[(int) std::lround (within / step)].push_back (n.velocity);
        }

        ASSERT_EQ (velocitiesByBeat.size(), (size_t) std::ceil (c.beats));

        for (const auto& [beat, velocities] : velocitiesByBeat)
        {
            const auto isAccented = std::find (c.accented.begin(), c.accented.end(), beat) != c.accented.end();
            for (const auto v : velocities)
                EXPECT_EQ (v, base + (isAccented ? accent : 0)) << "beat " << beat + 1;
        }
    }
}

TEST (Humanisation, BothAccentsAddUpOnBeatOneAndStayWithinTheVelocityRange)
{
    struct Case { float velocity; int expected; };
    const Case cases[] = { { 0.5f, -1 }, { 1.0f, 127 }, { 0.0f, 0 } };

    for (const auto& c : cases)
    {
        auto t = soloRow (1.0f);
        t->set (velocity (0, 1), c.velocity);
        t->set (humanisationEmphasiseOne, 1.0f);
        t->set (humanisationEmphasiseTheCount, 1.0f);
        t->set (humanisationPopThreshold, 1.0f);
        t->set (humanisationPopScalingFactor, 1.0f);

        // A beat of velocity 0 stays silent: humanisation adds no note.
        std::vector<MidiEvent> ons;
        for (const auto& e : t->play (4 * samplesPerBar / blockSize))
            if ((e.bytes[0] & 0xf0) == 0x90)
                ons.push_back (e);

        ASSERT_EQ (ons.size(), c.expected == 0 ? 0u : 4u);
        for (const auto& e : ons)
        {
            if (c.expected >= 0)
                EXPECT_EQ (e.velocity(), c.expected);
            else
                EXPECT_GE (e.velocity(), 64 + 16);
            EXPECT_LE (e.velocity(), 127);
        }
    }
}

TEST (Humanisation, PushPullDelaysEachBarAsTheWaveSays)
{
    // Beat 1 of every bar, four beats to the bar, a period of 4 bars (rate 3/31): held back
    // by depth x (1 + wave), the wave at 0, 1/4, 1/2 and 3/4 of the period. Depth: 1/32 of a
    // quarter note (750 samples at 120 BPM, 48 kHz), doubled by "magnitude".
    struct Case { bool sine, invert, magnitude; std::vector<long long> delays; };
    const Case cases[] = {
        { true,  false, false, { 750, 1500, 750, 0 } },
        { true,  true,  false, { 750, 0, 750, 1500 } },
        { false, false, false, { 0, 375, 750, 1125 } },
        { false, true,  false, { 1500, 1125, 750, 375 } },
        { true,  false, true,  { 1500, 3000, 1500, 0 } },
        { false, false, true,  { 0, 750, 1500, 2250 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.sine ? "sine" : "ramp") << (c.invert ? ", inverted" : "") << (c.magnitude ? ", doubled" : ""));
        auto t = soloRow (4.0f);
        t->set (pushPullPwm, 1.0f);
        t->set (pushPullRateOfSwingInBars, 3.0f / 31.0f);
        t->set (pushPullSineSwing, c.sine ? 1.0f : 0.0f);
        t->set (pushPullPhaseInvert, c.invert ? 1.0f : 0.0f);
        t->set (pushPullMagnitude, c.magnitude ? 1.0f : 0.0f);

        const auto notes = notesOf (*t, 8);
        ASSERT_EQ (notes.size(), 32u);

        for (int bar = 0; bar < 8; ++bar)
            EXPECT_NEAR (notes[(size_t) bar * 4].sample - bar * samplesPerBar, c.delays[(size_t) bar % 4], 1) << "bar " << bar;
    }
}

TEST (Humanisation, PushPullPeriodRunsFromOneToThirtyTwoBars)
{
    // The sine's pull peaks a quarter of the way through the period.
    struct Case { float rate; int period; };
    const Case cases[] = { { 0.0f, 1 }, { 1.0f / 31.0f, 2 }, { 7.0f / 31.0f, 8 }, { 1.0f, 32 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate);
        auto t = soloRow (4.0f);
        t->set (pushPullPwm, 1.0f);
        t->set (pushPullRateOfSwingInBars, c.rate);

        const auto notes = notesOf (*t, 2 * c.period);
        long long latest = -1;
        size_t latestIndex = 0;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto delay = notes[i].sample - (long long) i * samplesPerBar / 4;
            if (delay > latest)
            {
                latest = delay;
                latestIndex = i;
            }
        }

        EXPECT_EQ (latestIndex, (size_t) c.period);   // beat period x 4 / 4 of the first period
        EXPECT_NEAR (latest, 1500, 1);
    }
}

TEST (Humanisation, PushPullFollowsTheSongOrRestartsAtAJump)
{
    // A ramp over 4 bars: bar k of the song is held back by 375 x (k mod 4) samples. Playing
    // starts in bar 2, then jumps to bar 9 after two bars. Following the song, the wave is
    // where the song's bar puts it; restarting, it starts from the push at each.
    struct Case { bool reset; std::vector<long long> delays; };
    const Case cases[] = {
        { false, { 750, 1125, 375, 750 } },
        { true,  { 0, 375, 0, 375 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reset ? "restarting" : "following the song");
        auto t = soloRow (1.0f);
        t->set (pushPullPwm, 1.0f);
        t->set (pushPullRateOfSwingInBars, 3.0f / 31.0f);
        t->set (pushPullSineSwing, 0.0f);
        t->set (pushPullSwingReset, c.reset ? 1.0f : 0.0f);

        const auto blocksPerBar = samplesPerBar / blockSize;   // 187.5: the blocks do not meet the bar lines
        std::vector<long long> delays;
        long long sample = 0;
        for (long long i = 0; i < 4 * blocksPerBar + 4; ++i)
        {
            const auto barsIn = sample / (double) samplesPerBar;
            const auto songPosition = (barsIn < 2.0 ? 8.0 : 36.0 - 8.0) + barsIn * 4.0;   // bars 2, 3, then 9, 10
            for (const auto& e : t->block (SequencerRig::playing (songPosition), blockSize, i))
                if (e.isNoteOn() && sample + e.offset < 4 * samplesPerBar)
                {
                    const auto at = sample + e.offset;
                    delays.push_back (at - (at / samplesPerBar) * samplesPerBar);
                }
            sample += blockSize;
        }

        EXPECT_EQ (delays.size(), 4u);
        for (size_t i = 0; i < std::min<size_t> (4, delays.size()); ++i)
            EXPECT_NEAR (delays[i], c.delays[i], 1) << "bar " << i;
    }
}

TEST (Humanisation, HeldBackNotesKeepTheirOrderLengthAndCount)
{
    // Random patterns, humanise on with the deepest wave: every row plays the same notes as
    // without humanisation, in the same order, each held back by 0 to twice the depth (at
    // most a fifth of the row's step), never past its neighbours (ratchet parts move as one).
    for (const auto seed : { 11u, 12u, 13u })
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        auto render = [seed] (bool on)
        {
            SequencerRig t (48000.0, 64);
            std::mt19937 random (seed);
            for (int r = 0; r < PatternSize::numRows; ++r)
            {
                t.set (selectedNumberOfBeats (r), 1.0f + (float) (random() % 63) * 0.5f);
                t.set (beatLength (r), (float) (random() % 100) / 100.0f);
                for (int b = 1; b <= PatternSize::numBeats; ++b)
                {
                    t.set (beatOnOff (r, b), random() % 5 != 0 ? 1.0f : 0.0f);
                    t.set (userSetSwing (r, b), (float) ((int) (random() % 201) - 100) / 100.0f);
                    if (random() % 4 == 0)
                        t.set (ratchet (r, b), (float) (2 + random() % 7));
                    if (random() % 4 == 0)
                        t.set (probability (r, b), 0.5f);
                }
            }
            t.set (humanise, on ? 1.0f : 0.0f);
            t.set (pushPullPwm, 1.0f);
            t.set (pushPullMagnitude, 1.0f);
            t.set (pushPullSineSwing, 0.0f);   // the ramp's jump back is the steepest change
            t.set (pushPullRateOfSwingInBars, 0.0f);
            t.sequencer.setSeed (seed);

            std::map<int, std::vector<std::pair<long long, bool>>> byNote;   // sample, note-on
            for (const auto& e : t.play (33 * samplesPerBar / 64))
                if (e.isNoteOn() || e.isNoteOff())
                    byNote[e.note()].push_back ({ e.block * 64 + e.offset, e.isNoteOn() });
            return byNote;
        };

        const auto plain = render (false);
        const auto humanised = render (true);

        for (int r = 0; r < PatternSize::numRows; ++r)
        {
            SCOPED_TRACE (testing::Message() << "row " << r);
            // The plain notes of the first 32 bars; the 33rd bar lets the last ones out.
            std::vector<long long> plainOns, humanisedOns;
            for (const auto& [sample, on] : plain.at (36 + r))
                if (on && sample < 32 * samplesPerBar)
                    plainOns.push_back (sample);

            long long lastOn = -1;
            for (const auto& [sample, on] : humanised.at (36 + r))
                if (on)
                {
                    humanisedOns.push_back (sample);
                    EXPECT_GT (sample, lastOn);
                    lastOn = sample;
                }

            ASSERT_GE (humanisedOns.size(), plainOns.size());
            for (size_t i = 0; i < plainOns.size(); ++i)
            {
                EXPECT_GE (humanisedOns[i], plainOns[i]);
                EXPECT_LE (humanisedOns[i], plainOns[i] + 3000 + 1);   // twice the depth of 1/16 of a quarter note
            }
        }
    }
}

TEST (Humanisation, ANoteHeldBackPastAStopIsNotStarted)
{
    // The ramp's pull holds beat 1 of bar 0 back by 1,500 samples; the transport stops 1,000
    // samples into the bar. The note would start after the stop: nothing sounds, before the
    // stop or after it.
    auto t = soloRow (1.0f);
    t->set (pushPullPwm, 1.0f);
    t->set (pushPullMagnitude, 1.0f);
    t->set (pushPullSineSwing, 0.0f);
    t->set (pushPullPhaseInvert, 1.0f);

    const auto before = t->block (SequencerRig::playing (0.0), 1000);
    EXPECT_TRUE (before.empty());

    auto stopped = SequencerRig::playing (1000.0 / 24000.0);
    stopped.isPlaying = false;
    EXPECT_TRUE (t->block (stopped, 512, 1).empty());

    // Started again, the note plays where the wave holds it.
    const auto restarted = t->block (SequencerRig::playing (0.0), 12000, 2);
    ASSERT_FALSE (restarted.empty());
    EXPECT_TRUE (restarted.front().isNoteOn());
}
