// Real songs: tempo and meter changes. Each row plays a song twice: once as an ideal host
// does (every block split where the tempo or the meter changes, exact positions), once as the
// host variant reports it. The notes must be the same: each note-on and note-off on the same
// sample, or, where the variant cannot know a change until the block after it, within one
// block of it, never doubled and never lost.

#include "pattern/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
    using PositionInfo = juce::AudioPlayHead::PositionInfo;
    using HostTimeSignature = juce::AudioPlayHead::TimeSignature;
    using namespace ParameterIds;

    constexpr double rate = 48000.0;

    struct Meter
    {
        int numerator, denominator;
        double length() const { return numerator * 4.0 / denominator; }
    };

    // A tempo map (changes at samples) and a meter map (changes at bar lines, in quarters).
    struct Song
    {
        double bpm;
        std::vector<std::pair<juce::int64, double>> tempoChanges;
        Meter meter;
        std::vector<std::pair<double, Meter>> meterChanges;
        double bars;

        double bpmAt (juce::int64 sample) const
        {
            auto bpmNow = bpm;
            for (const auto& [at, to] : tempoChanges)
                if (at <= sample)
                    bpmNow = to;
            return bpmNow;
        }

        double ppqAt (juce::int64 sample) const
        {
            double ppq = 0.0;
            juce::int64 from = 0;
            auto bpmNow = bpm;
            for (const auto& [at, to] : tempoChanges)
            {
                if (at >= sample)
                    break;
                ppq += static_cast<double> (at - from) / rate * bpmNow / 60.0;
                from = at;
                bpmNow = to;
            }
            return ppq + static_cast<double> (sample - from) / rate * bpmNow / 60.0;
        }

        juce::int64 sampleAt (double ppq) const
        {
            juce::int64 low = 0, high = 1LL << 40;
            while (low < high)
            {
                const auto mid = (low + high) / 2;
                if (ppqAt (mid) < ppq) low = mid + 1; else high = mid;
            }
            return low;
        }

        Meter meterAt (double ppq) const
        {
            auto m = meter;
            for (const auto& [at, to] : meterChanges)
                if (at <= ppq + 1.0e-9)
                    m = to;
            return m;
        }

        double barStartAt (double ppq) const
        {
            double segment = 0.0;
            auto m = meter;
            for (const auto& [at, to] : meterChanges)
            {
                if (ppq + 1.0e-9 < at)
                    break;
                segment = at;
                m = to;
            }
            return segment + std::floor ((ppq - segment) / m.length() + 1.0e-9) * m.length();
        }

        // One-based bar number, as a host counts bars.
        double barNumberAt (double ppq) const
        {
            double counted = 0.0, segment = 0.0;
            auto m = meter;
            for (const auto& [at, to] : meterChanges)
            {
                if (ppq + 1.0e-9 < at)
                    break;
                counted += std::round ((at - segment) / m.length());
                segment = at;
                m = to;
            }
            return counted + std::floor ((ppq - segment) / m.length() + 1.0e-9) + 1.0;
        }

        juce::int64 totalSamples() const
        {
            double ppq = 0.0;
            for (double bar = 0.0; bar < bars; ++bar)
                ppq += meterAt (ppq).length();
            return sampleAt (ppq);
        }
    };

    struct Block
    {
        juce::int64 sample;
        int numSamples;
    };

    PositionInfo exactAt (const Song& song, juce::int64 sample)
    {
        const auto ppq = song.ppqAt (sample);
        const auto m = song.meterAt (ppq);
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (song.bpmAt (sample));
        info.setTimeSignature (HostTimeSignature { m.numerator, m.denominator });
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (song.barStartAt (ppq));
        info.setTimeInSamples (sample);
        return info;
    }

    // Blocks of `size`, split (when asked) where the tempo or the meter changes.
    std::vector<Block> blocksOf (const Song& song, int size, bool splitAtChanges)
    {
        std::vector<juce::int64> cuts;
        if (splitAtChanges)
        {
            for (const auto& [at, to] : song.tempoChanges)
                cuts.push_back (at);
            for (const auto& [at, to] : song.meterChanges)
                cuts.push_back (song.sampleAt (at));
        }

        std::vector<Block> blocks;
        const auto total = song.totalSamples();
        for (juce::int64 s = 0; s < total;)
        {
            auto end = s + size;
            for (auto cut : cuts)
                if (cut > s && cut < end)
                    end = cut;
            blocks.push_back ({ s, static_cast<int> (end - s) });
            s = end;
        }
        return blocks;
    }

    using Variant = std::function<juce::Optional<PositionInfo> (const Song&, const Block&)>;

    // A note-on, or a note-off (velocity -1).
    struct NoteOn
    {
        juce::int64 sample;
        int note, velocity;
    };

    void setPattern (TestProcessor& t)
    {
        // A row of 32 with off beats and a cycle (a meter change moves its early beats), a
        // row of 3, one of 5.5, one of 7 with swing, and the default row of 4.
        t.set (selectedNumberOfBeats (0), 32.0f);
        for (int b = 2; b <= 32; b += 3)
            t.set (beatOnOff (0, b), 0.0f);
        t.set (beatBarsToRepeatOver (0, 1), 3.0f);
        t.set (barOnOff (0, 1, 2), 0.0f);
        t.set (selectedNumberOfBeats (1), 3.0f);
        t.set (selectedNumberOfBeats (2), 5.5f);
        t.set (selectedNumberOfBeats (3), 7.0f);
        t.set (userSetSwing (3, 2), 0.6f);
    }

    std::vector<NoteOn> play (const Song& song, const std::vector<Block>& blocks, const Variant& host)
    {
        TestProcessor t (rate, 4096);
        setPattern (t);
        std::vector<NoteOn> notes;

        for (const auto& b : blocks)
            for (const auto& e : t.block (host (song, b), b.numSamples))
                if ((e.isNoteOn() || e.isNoteOff()) && b.sample + e.offset < song.totalSamples())
                    notes.push_back ({ b.sample + e.offset, e.note(), e.isNoteOn() ? e.velocity() : -1 });

        std::stable_sort (notes.begin(), notes.end(), [] (const NoteOn& a, const NoteOn& b) { return a.note != b.note ? a.note < b.note : a.sample < b.sample; });
        return notes;
    }

    struct Row
    {
        const char* what;
        Song song;
        int blockSize;
        Variant host;
        int tolerance;   // samples a note may lie off where the host tells a change a block late
    };

    juce::Optional<PositionInfo> exactHost (const Song& song, const Block& b) { return exactAt (song, b.sample); }

    // Reports the values at the block start, as hosts do, without splitting the block.
    Variant blockStartValues = exactHost;

    // One DAW's VST3: positions on a 1/1920-quarter grid, bar start 4 x the one-based bar.
    juce::Optional<PositionInfo> roundingHost (const Song& song, const Block& b)
    {
        auto info = exactAt (song, b.sample);
        const auto ppq = *info.getPpqPosition();
        info.setPpqPosition (std::round (ppq * 1920.0) / 1920.0);
        info.setPpqPositionOfLastBarStart (4.0 * song.barNumberAt (ppq));
        return info;
    }

    // One DAW's LV2, as the framework passes it on: sample time, tempo and meter only.
    juce::Optional<PositionInfo> samplesOnlyHost (const Song& song, const Block& b)
    {
        auto info = exactAt (song, b.sample);
        info.setPpqPosition ({});
        info.setPpqPositionOfLastBarStart ({});
        return info;
    }

    // A bar start only in every other block.
    juce::Optional<PositionInfo> sometimesBarStart (const Song& song, const Block& b)
    {
        auto info = exactAt (song, b.sample);
        if ((b.sample / 512) % 2 == 1)
            info.setPpqPositionOfLastBarStart ({});
        return info;
    }

    const Row rows[] = {
        // Slower: the host's next position lies before a beat already played; faster: after
        // one not yet played; much slower: further back than a 64th, yet no locate.
        { "tempo 120 to 110 inside a 2,048-sample block", { 120.0, { { 4200, 110.0 } }, { 4, 4 }, {}, 6 }, 2048, blockStartValues, 2048 },
        { "tempo 120 to 135 inside a block", { 120.0, { { 37000, 135.0 } }, { 4, 4 }, {}, 6 }, 2048, blockStartValues, 2048 },
        { "tempo 100 to 140 inside a block", { 100.0, { { 13000, 140.0 } }, { 4, 4 }, {}, 6 }, 2048, blockStartValues, 2048 },
        { "tempo 120 to 90 inside a block", { 120.0, { { 96356, 90.0 } }, { 4, 4 }, {}, 6 }, 2048, blockStartValues, 2048 },
        { "tempo 100 to 140 on quarter 2, positions rounded to 1/1920", { 100.0, { { 57600, 140.0 } }, { 4, 4 }, {}, 5 }, 1024, roundingHost, 1 },
        { "tempo 100 to 140 on quarter 2, sample time only", { 100.0, { { 57600, 140.0 } }, { 4, 4 }, {}, 5 }, 1024, samplesOnlyHost, 1 },
        { "tempo 120 to 110 at 61 s, sample time only", { 120.0, { { 48000 * 61, 110.0 } }, { 4, 4 }, {}, 34 }, 1024, samplesOnlyHost, 1024 },
        { "meter 4/4 to 3/4 at bar 3", { 120.0, {}, { 4, 4 }, { { 8.0, { 3, 4 } } }, 6 }, 1024, blockStartValues, 1 },
        { "meter 4/4 to 3/4 at bar 3, bar start 4 x bar", { 120.0, {}, { 4, 4 }, { { 8.0, { 3, 4 } } }, 6 }, 1024, roundingHost, 1 },
        { "meter 4/4 to 3/4 at bar 3, sample time only", { 120.0, {}, { 4, 4 }, { { 8.0, { 3, 4 } } }, 6 }, 1024, samplesOnlyHost, 1 },
        { "meter 2/4 to 4/4 inside a 4,096-sample block", { 120.0, {}, { 2, 4 }, { { 4.0, { 4, 4 } } }, 6 }, 4096, blockStartValues, 4096 },
        { "meter 4/4 to 2/4 inside a 4,096-sample block", { 120.0, {}, { 4, 4 }, { { 8.0, { 2, 4 } } }, 8 }, 4096, blockStartValues, 4096 },
        // The change on a block's first sample (336,000 = 750 x 448): a host that reported it
        // a block late would have played the cut bar's later beats by the meter it told.
        { "meter 3/4 from quarter 14 (a partial bar)", { 120.0, {}, { 4, 4 }, { { 14.0, { 3, 4 } } }, 7 }, 448, blockStartValues, 448 },
        { "bar start in every other block, 3/4", { 120.0, {}, { 3, 4 }, {}, 6 }, 512, sometimesBarStart, 0 },
    };

    std::string describe (const std::vector<NoteOn>& a, const std::vector<NoteOn>& b)
    {
        std::string text;
        for (size_t i = 0; i < std::max (a.size(), b.size()) && text.size() < 4000; ++i)
        {
            text += i < a.size() ? std::to_string (a[i].note) + "@" + std::to_string (a[i].sample) : "-";
            text += " / ";
            text += i < b.size() ? std::to_string (b[i].note) + "@" + std::to_string (b[i].sample) : "-";
            text += "\n";
        }
        return text;
    }
}

TEST (SongTimeline, EveryHostPlaysTheNotesOfTheIdealHost)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto ideal = play (row.song, blocksOf (row.song, row.blockSize, true), exactHost);
        const auto hosted = play (row.song, blocksOf (row.song, row.blockSize, false), row.host);

        EXPECT_GT (ideal.size(), 80u);
        if (hosted.size() != ideal.size())
        {
            ADD_FAILURE() << hosted.size() << " note events against " << ideal.size() << "\n" << describe (hosted, ideal);
            continue;
        }

        // Note-ons on their samples (or within the tolerance); note-offs neither doubled nor
        // lost (a note started just before the host told a new meter keeps the length it
        // started with).
        int late = 0;
        for (size_t i = 0; i < ideal.size(); ++i)
        {
            EXPECT_EQ (hosted[i].note, ideal[i].note);
            EXPECT_EQ (hosted[i].velocity < 0, ideal[i].velocity < 0) << "note " << ideal[i].note << " at " << ideal[i].sample;

            if (ideal[i].velocity < 0)
                continue;

            const auto off = std::abs (hosted[i].sample - ideal[i].sample);
            EXPECT_EQ (hosted[i].velocity, ideal[i].velocity) << "note " << ideal[i].note << " at " << ideal[i].sample;
            EXPECT_LE (off, std::max (row.tolerance, 1)) << "note " << ideal[i].note << " at " << ideal[i].sample;
            late += off > 1 ? 1 : 0;
        }

        // Only the notes of the block that held the change may lie off.
        EXPECT_LE (late, 12);
    }
}

TEST (SongTimeline, IdealHostsPlayEveryBarLineOnItsSample)
{
    // The ideal pass itself: every row's first beat on the sample nearest each bar line of
    // the song, through tempo and meter changes.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto notes = play (row.song, blocksOf (row.song, row.blockSize, true), exactHost);

        std::vector<juce::int64> downbeats;
        for (const auto& n : notes)
            if (n.note == 37 && n.velocity >= 0)
                downbeats.push_back (n.sample);

        double ppq = 0.0;
        for (double bar = 0.0; bar < row.song.bars - 1.0; ++bar)
        {
            const auto line = row.song.sampleAt (ppq);
            EXPECT_TRUE (std::find_if (downbeats.begin(), downbeats.end(), [&] (juce::int64 s) { return std::abs (s - line) <= 1; }) != downbeats.end())
                << "bar line at quarter " << ppq;
            ppq = row.song.barStartAt (ppq) + row.song.meterAt (ppq).length();
        }
    }
}
