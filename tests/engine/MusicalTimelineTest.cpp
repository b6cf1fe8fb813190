// The musical timeline: how it explains each block's host report, one rule per table.

#include "engine/MusicalTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;

    Transport report (double ppq, double bpm = 120.0, TimeSignature signature = { 4, 4 })
    {
        Transport t;
        t.isPlaying = true;
        t.bpm = bpm;
        t.timeSignature = signature;
        t.ppqPosition = ppq;
        return t;
    }

    double quartersIn (int samples, double bpm) { return samples / rate * bpm / 60.0; }
}

TEST (MusicalTimeline, ExplainsEachDifferenceFromTheContinuation)
{
    // Block 1 plays from 1.0 at 120 BPM; block 2's host position is the case's.
    const auto end = 1.0 + quartersIn (512, 120.0);

    struct Case
    {
        const char* what;
        double secondPpq;
        double secondBpm;
        bool jumped;
        double shiftedBy;
        double position;   // where block 2 starts on the timeline
    };

    const Case cases[] = {
        { "continues", end, 120.0, false, 0.0, end },
        { "rounded to a 1/1920 grid", std::round (end * 1920.0) / 1920.0, 120.0, false, 0.0, end },
        { "a drift below a 64th (tempo ramp)", end + 0.01, 120.0, false, 0.0, end + 0.01 },
        { "back to a loop start", 0.0, 120.0, true, 0.0, 0.0 },
        { "back by a 16th", end - 0.0625, 120.0, true, 0.0, end - 0.0625 },
        { "forward by a beat", end + 1.0, 120.0, true, 0.0, end + 1.0 },
        { "back by two whole bars: a loop that goes on", end - 8.0, 120.0, false, -8.0, end - 8.0 },
        { "a tempo change at the block start", end, 90.0, false, 0.0, end },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MusicalTimeline timeline;
        timeline.prepare (rate);
        EXPECT_TRUE (timeline.advance (report (1.0), 512).started);

        const auto& block = timeline.advance (report (c.secondPpq, c.secondBpm), 512);
        EXPECT_EQ (block.jumped, c.jumped);
        EXPECT_EQ (block.shiftedBy, c.shiftedBy);
        EXPECT_NEAR (block.ppqPosition, c.position, 1.0e-12);
        EXPECT_EQ (block.bpm, c.secondBpm);
    }
}

TEST (MusicalTimeline, TempoChangeInsideThePreviousBlockIsNoJump)
{
    // Hosts report one tempo per block, the one at its start: a change inside block k shows
    // in block k + 1, whose position already holds it. Whatever the size of the change, the
    // run goes on from the host's position without a jump.
    struct Case
    {
        double from, to;
        int blockSize;
        int changeOffset;   // where inside the previous block the tempo changed
    };

    const Case cases[] = { { 120.0, 110.0, 2048, 700 }, { 120.0, 135.0, 2048, 100 }, { 100.0, 140.0, 2048, 2000 },
                           { 120.0, 90.0, 4096, 1 }, { 60.0, 240.0, 4096, 3000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " to " << c.to << " at " << c.changeOffset);
        MusicalTimeline timeline;
        timeline.prepare (rate);
        timeline.advance (report (0.3, c.from), c.blockSize);

        // Block B: the tempo changes inside it (no whole quarter note lies in it).
        const auto b = 0.3 + quartersIn (c.blockSize, c.from);
        timeline.advance (report (b, c.from), c.blockSize);

        const auto truth = b + quartersIn (c.changeOffset, c.from) + quartersIn (c.blockSize - c.changeOffset, c.to);
        const auto& block = timeline.advance (report (truth, c.to), c.blockSize);

        EXPECT_FALSE (block.jumped);
        EXPECT_NEAR (block.ppqPosition, truth, 1.0e-9);
        EXPECT_EQ (block.bpm, c.to);

        // From there on the new tempo holds exactly.
        const auto& next = timeline.advance (report (truth + quartersIn (c.blockSize, c.to), c.to), c.blockSize);
        EXPECT_NEAR (next.ppqPosition, truth + quartersIn (c.blockSize, c.to), 1.0e-9);
    }
}

TEST (MusicalTimeline, HostsWithOnlySamplesCountFromThePreviousBlock)
{
    // A host that reports sample positions and tempo only (one DAW's LV2 positions reach the
    // plug-in so): a tempo change never recomputes the past, and it is placed on the last
    // whole quarter note inside the block before it was reported, where tempo maps put it.
    MusicalTimeline timeline;
    timeline.prepare (rate);

    auto samplesOnly = [] (std::int64_t sample, double bpm)
    {
        Transport t;
        t.isPlaying = true;
        t.bpm = bpm;
        t.timeSignature = TimeSignature { 4, 4 };
        t.timeInSamples = sample;
        return t;
    };

    // 100 BPM from 0; the change to 140 at quarter 2 (sample 57,600) lies inside the block
    // from 57,344 and is reported from the block at 58,368.
    std::int64_t sample = 0;
    for (; sample < 58368; sample += 1024)
        EXPECT_NEAR (timeline.advance (samplesOnly (sample, 100.0), 1024).ppqPosition, sample / rate * 100.0 / 60.0, 1.0e-9);

    const auto block = timeline.advance (samplesOnly (sample, 140.0), 1024);
    EXPECT_FALSE (block.jumped);
    EXPECT_NEAR (block.ppqPosition, 2.0 + (58368 - 57600) / rate * 140.0 / 60.0, 1.0e-9);
    EXPECT_EQ (timeline.sampleAt (3.0), 57600 + std::llround (rate * 60.0 / 140.0));

    // A sample position that breaks off is a locate, by the samples it moved.
    const auto& located = timeline.advance (samplesOnly (sample + 1024 + 48000, 140.0), 1024);
    EXPECT_TRUE (located.jumped);
    EXPECT_NEAR (located.ppqPosition, block.ppqPosition + quartersIn (1024 + 48000, 140.0), 1.0e-9);
}

TEST (MusicalTimeline, MeterChangesStartAtTheRightBarLine)
{
    // 4/4 from 0 at 120 BPM in 1,024-sample blocks; 3/4 from quarter 8 (sample 192,000), told
    // the way each host tells it. The bar lines after it are 8, 11, 14.
    struct Case
    {
        const char* what;
        bool givesBarStart;       // a bar start that holds the position
        bool reportsAtBlockEnd;   // the new meter already in the block that holds the line
    };

    const Case cases[] = {
        { "meter at the block start, no bar start", false, false },
        { "meter at the block start, with bar start", true, false },
        { "meter of the block end, no bar start", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MusicalTimeline timeline;
        timeline.prepare (rate);

        for (std::int64_t sample = 0; sample < 400000; sample += 1024)
        {
            const auto ppq = sample / 24000.0;
            const auto endPpq = (sample + 1024) / 24000.0;
            const auto threeFour = c.reportsAtBlockEnd ? endPpq > 8.0 : ppq >= 8.0;
            auto t = report (ppq, 120.0, threeFour ? TimeSignature { 3, 4 } : TimeSignature { 4, 4 });

            if (c.givesBarStart)
                t.ppqBarStart = ppq < 8.0 ? std::floor (ppq / 4.0) * 4.0 : 8.0 + std::floor ((ppq - 8.0) / 3.0) * 3.0;

            timeline.advance (t, 1024);
        }

        const auto& grid = timeline.getGrid();
        const auto bar = grid.barAt (8.0);
        EXPECT_EQ (bar, 2);
        EXPECT_EQ (grid.start (bar), 8.0);
        EXPECT_EQ (grid.start (bar + 1), 11.0);
        EXPECT_EQ (grid.start (bar + 2), 14.0);
        EXPECT_EQ (grid.start (bar - 1), 4.0);
    }
}

TEST (MusicalTimeline, HostBarStartsAreTrustedAgainOnceTheyAgree)
{
    MusicalTimeline timeline;
    timeline.prepare (rate);

    // A bar start one whole bar off that still holds the position (a host counting bars in
    // 4/4 while the song is in 3/4): no longer trusted.
    auto t = report (4.5, 120.0, { 3, 4 });
    t.ppqBarStart = 3.0;
    timeline.advance (t, 512);
    const auto start = timeline.getBlock().ppqPosition;
    t.ppqPosition = start + quartersIn (512, 120.0);
    t.ppqBarStart = 4.0;
    timeline.advance (t, 512);
    EXPECT_FALSE (timeline.trustsHostBarStart());

    // Agreeing bar starts at two bar lines: trusted again.
    for (std::int64_t i = 2; i < 600; ++i)
    {
        const auto ppq = start + quartersIn (512 * (int) i, 120.0);
        t.ppqPosition = ppq;
        t.ppqBarStart = 3.0 + std::floor ((ppq - 3.0) / 3.0) * 3.0;
        timeline.advance (t, 512);
    }

    EXPECT_TRUE (timeline.trustsHostBarStart());
}

TEST (MusicalTimeline, BarsCountOnAcrossJumps)
{
    struct Case
    {
        const char* what;
        double from, to;   // the run reaches `from`, then the host is at `to`
        std::int64_t bar;  // the bar counted after the jump (the run started in bar 0)
    };

    const Case cases[] = {
        { "inside a bar to inside another: the bar stays", 2.0, 9.5, 0 },
        { "inside a bar onto a bar line: a new bar", 2.0, 8.0, 1 },
        { "a loop end on a bar line back to inside a bar: a new bar", 4.0, 1.0, 1 },
        { "a loop of whole bars goes on counting", 8.0, 0.0, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MusicalTimeline timeline;
        timeline.prepare (rate);

        // Blocks of a 16th note from 0 up to `from`.
        const int blockSize = 6000;
        double ppq = 0.0;
        for (; ppq < c.from - 1.0e-9; ppq += 0.25)
            timeline.advance (report (ppq), blockSize);

        const auto& block = timeline.advance (report (c.to), blockSize);
        EXPECT_EQ (block.bar, c.bar);
        EXPECT_EQ (block.jumped || block.shiftedBy != 0.0, true);
    }
}

TEST (MusicalTimeline, PreparingAgainWhilePlayingKeepsThePosition)
{
    MusicalTimeline timeline;
    timeline.prepare (48000.0);
    timeline.advance (report (0.0), 48000);   // one second: two quarter notes
    timeline.prepare (96000.0);

    Transport noPosition;
    noPosition.isPlaying = true;
    const auto& block = timeline.advance (noPosition, 96000);
    EXPECT_FALSE (block.jumped);
    EXPECT_DOUBLE_EQ (block.ppqPosition, 2.0);
    EXPECT_EQ (timeline.sampleAt (4.0) - block.startSample, 96000);
}

TEST (MusicalTimeline, AMeterReportedABlockLateStartsAtTheBarLineItCrossed)
{
    // 4/4 from 0 at 120 BPM, 3/4 from quarter 8 (sample 192,000), told without a bar start by
    // a host that reports it one block late: not from the first block that starts at or
    // after the line, but from the block after that.
    struct Case
    {
        const char* what;
        int blockSize;
        int slice;   // the engine plays a host block in parts of this many samples
    };

    const Case cases[] = {
        { "line inside a 1,024-sample block", 1024, 1024 },
        { "line on a 1,000-sample block's first sample", 1000, 1000 },
        { "line inside a 4,096-sample block", 4096, 4096 },
        { "line on the first sample of a 8,000-sample block played in parts", 8000, 2048 },
        { "line inside a 7,000-sample block played in parts", 7000, 2048 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MusicalTimeline timeline;
        timeline.prepare (rate);
        const std::int64_t firstStartFromLine = (192000 + c.blockSize - 1) / c.blockSize * c.blockSize;

        for (std::int64_t sample = 0; sample < 400000; sample += c.blockSize)
        {
            const auto late = sample >= firstStartFromLine + c.blockSize;
            const auto reported = report (sample / 24000.0, 120.0, late ? TimeSignature { 3, 4 } : TimeSignature { 4, 4 });
            timeline.advance (reported, std::min (c.slice, c.blockSize));

            // The later parts: no new report, the same block going on.
            for (auto done = c.slice; done < c.blockSize; done += c.slice)
            {
                auto continuation = reported;
                continuation.ppqPosition.reset();
                continuation.ppqBarStart.reset();
                continuation.timeInSamples.reset();
                continuation.continuesBlock = true;
                timeline.advance (continuation, std::min (c.slice, c.blockSize - done));
            }
        }

        const auto& grid = timeline.getGrid();
        const auto bar = grid.barAt (8.0);
        EXPECT_EQ (grid.start (bar), 8.0);
        EXPECT_EQ (grid.start (bar + 1), 11.0);
        EXPECT_EQ (grid.start (bar + 4), 20.0);
    }
}

TEST (MusicalTimeline, TempoChangesLeaveNoLastingOffset)
{
    // 96 kHz in 8,192-sample blocks; the host reports exact positions and the tempo at each
    // block's start. Long after the changes, every quarter note maps to its exact sample.
    constexpr double hiRate = 96000.0;
    constexpr int blockSize = 8192;

    struct Case
    {
        const char* what;
        std::function<double (double sample)> bpmAt;   // the host's tempo at a sample
    };

    // A ramp from 120 to 160 over 4 quarters from quarter 4 (164,571.43 samples at its mean
    // 140 BPM).
    const auto rampLength = 4.0 * 60.0 * hiRate / 140.0;
    const Case cases[] = {
        { "ramp 120 to 160 over 4 quarters from quarter 4",
          [=] (double s) { return s < 192000.0 ? 120.0 : (s < 192000.0 + rampLength ? 120.0 + 40.0 * (s - 192000.0) / rampLength : 160.0); } },
        // A step at the first sample of a block whose block before holds a whole quarter
        // 1,152 samples before its end: the host's position is the run's continuation.
        { "step 120 to 121 at a block's start", [] (double s) { return s < 6.0 * blockSize ? 120.0 : 121.0; } },
        { "step 120 to 119.5 at a block's start", [] (double s) { return s < 6.0 * blockSize ? 120.0 : 119.5; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The exact position, integrated finely from the host's tempo.
        std::vector<double> ppqAtSample { 0.0 };
        for (int s = 0; s < 60 * blockSize; ++s)
            ppqAtSample.push_back (ppqAtSample.back() + c.bpmAt (s + 0.5) / 60.0 / hiRate);

        MusicalTimeline timeline;
        timeline.prepare (hiRate);

        for (int b = 0; b < 59; ++b)
            timeline.advance (report (ppqAtSample[(size_t) b * blockSize], c.bpmAt (b * (double) blockSize)), blockSize);

        const auto& block = timeline.getBlock();
        const auto wholeQuarter = std::ceil (block.ppqPosition);
        const auto exact = static_cast<double> (block.startSample) + (wholeQuarter - ppqAtSample[(size_t) block.startSample]) * 60.0 * hiRate / c.bpmAt (1.0e9);
        EXPECT_NEAR (block.ppqPosition, ppqAtSample[(size_t) block.startSample], 1.0e-7);
        EXPECT_EQ (timeline.sampleAt (wholeQuarter), std::llround (exact));
    }
}

namespace
{
    // At 48 kHz: 120 BPM to quarter 4, then a ramp linear in quarter notes to 160 BPM at
    // quarter 8 (2 s + 6 ln(4/3) s, sample 178,852.4), then 160 BPM.
    struct RampTo160
    {
        static inline const double end = rate * (2.0 + 6.0 * std::log (160.0 / 120.0));

        static double positionAt (double sample)
        {
            const auto seconds = sample / rate;
            if (seconds <= 2.0)
                return seconds * 2.0;
            if (sample < end)
                return 4.0 + 12.0 * (std::exp ((seconds - 2.0) / 6.0) - 1.0);
            return 8.0 + (sample - end) / rate * 160.0 / 60.0;
        }

        static double tempoAt (double position) { return 120.0 + 10.0 * std::clamp (position - 4.0, 0.0, 4.0); }
    };
}

TEST (MusicalTimeline, ARampEndingWhereTheHostSplitsItsBlockGoesOnFromTheExactTime)
{
    // 48 kHz: 120 BPM to quarter 4, then a ramp linear in quarter notes to 160 BPM at quarter
    // 8, then 160 BPM. The ramp reaches quarter 8 at 2 s + 6 ln(4/3) s, sample 178,852.4; the
    // host splits its block at the sample nearest it and reports quarter 8 there, 0.4 sample
    // early. Blocks of 4,096 otherwise, each reporting the exact position and the tempo at its
    // first sample: long enough that the ramp runs samples ahead of the tempo a block reports.
    constexpr auto sampleRate = rate;
    const auto rampEnd = RampTo160::end;
    const auto splitAt = std::llround (rampEnd);
    const auto positionAt = RampTo160::positionAt;
    const auto tempoAt = RampTo160::tempoAt;

    MusicalTimeline timeline;
    timeline.prepare (sampleRate);

    for (std::int64_t sample = 0; sample < 200000;)
    {
        auto length = std::int64_t { 4096 };
        if (sample < splitAt && sample + length > splitAt)
            length = splitAt - sample;

        const auto position = sample == splitAt ? 8.0 : positionAt (static_cast<double> (sample));
        timeline.advance (report (position, tempoAt (position)), static_cast<int> (length));
        sample += length;
    }

    // A seventh of a quarter after the ramp's end lies 2,571.43 samples on: from the exact end,
    // sample 181,423.8; from the host's rounded one, 181,423.4.
    for (const auto quarter : { 8.0 + 1.0 / 7.0, 9.0 + 3.0 / 7.0, 10.0 + 5.0 / 7.0 })
        EXPECT_EQ (timeline.sampleAt (quarter), std::llround (rampEnd + (quarter - 8.0) * 60.0 / 160.0 * sampleRate)) << quarter;
}

TEST (MusicalTimeline, InsideARampNotesLandWhereTheRampPutsThem)
{
    // 48 kHz: 120 BPM to quarter 4, then a ramp linear in quarter notes to 160 BPM at quarter 8
    // (sample 178,852.4), in blocks of 4,096 that each report the exact position and the tempo
    // at their first sample. Where a block lies in the ramp after two reports that show it, a
    // position late in the block maps to its own sample; at the block's first tempo it would
    // lie about 14 samples late.
    constexpr auto sampleRate = rate;
    const auto rampEnd = RampTo160::end;
    const auto positionAt = RampTo160::positionAt;
    const auto tempoAt = RampTo160::tempoAt;

    MusicalTimeline timeline;
    timeline.prepare (sampleRate);
    auto checked = 0;

    for (std::int64_t sample = 0; sample + 4096 < static_cast<std::int64_t> (rampEnd); sample += 4096)
    {
        const auto position = positionAt (static_cast<double> (sample));
        timeline.advance (report (position, tempoAt (position)), 4096);

        if (sample >= 96000 + 2 * 4096)
        {
            const auto late = sample + 2867;
            EXPECT_EQ (timeline.sampleAt (positionAt (static_cast<double> (late))), late) << "block at " << sample;
            ++checked;
        }
    }

    EXPECT_GT (checked, 15);
}

TEST (MusicalTimeline, AHostThatReportsARampsFirstTempoIsFollowedByItsPositions)
{
    // One DAW reports a ramp's first tempo all through the ramp; only its positions (rounded to
    // 1/1920 quarter) and its sample count show it. 48 kHz: a ramp linear in quarter notes from
    // 60 BPM at quarter 0 to 180 BPM at quarter 8, then 180 BPM; the host reports 60 BPM until
    // quarter 8. At every block size the run goes on without a jump, and from the third block
    // on (two blocks' positions show the tempo, three its rate) a position late in each block
    // maps within three rounding steps of its sample (75 samples at 60 BPM, 25 at 180): the
    // host's position is a step off at most, the tempo and rate it shows over one block a step
    // or two by the block's end. At the first tempo reported it would lie thousands of samples
    // off by the ramp's end.
    const auto rampEnd = rate * 60.0 / 15.0 * std::log (3.0);
    const auto positionAt = [&] (double sample)
    {
        if (sample < rampEnd)
            return 4.0 * (std::exp (15.0 * sample / rate / 60.0) - 1.0);
        return 8.0 + (sample - rampEnd) / rate * 3.0;
    };

    for (const auto blockSize : { 256, 1024, 8192 })
    {
        SCOPED_TRACE (blockSize);
        MusicalTimeline timeline;
        timeline.prepare (rate, blockSize);

        for (std::int64_t sample = 0; sample < static_cast<std::int64_t> (rampEnd) + 4 * 8192; sample += blockSize)
        {
            const auto position = positionAt (static_cast<double> (sample));
            auto r = report (std::round (position * 1920.0) / 1920.0, position < 8.0 ? 60.0 : 180.0);
            r.timeInSamples = sample;
            const auto& block = timeline.advance (r, blockSize);
            ASSERT_FALSE (block.jumped || block.started != (sample == 0)) << "at sample " << sample;

            const auto late = sample + blockSize * 7 / 8;
            const auto lateQuarter = positionAt (static_cast<double> (late));
            const auto threeSteps = 3.0 * rate * 60.0 / 1920.0 / std::min (60.0 + 15.0 * lateQuarter, 180.0);
            if (sample >= 2 * blockSize)
                EXPECT_LE (std::abs (timeline.sampleAt (lateQuarter) - late), threeSteps) << "block at " << sample;
        }
    }
}
