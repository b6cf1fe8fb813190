// Timeline faults a musician meets: a live start over a playing host, a live tempo change,
// loops a host does not split at their end, and a host that misses a processing cycle. Each
// plays the processor block by block and checks the notes at their samples.

#include "pattern/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ParameterIds;

namespace
{
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    constexpr double rate = 48000.0;

    // An event as the host hears it: its sample from the start of the run.
    struct Heard
    {
        juce::int64 sample;
        MidiEvent event;
    };

    // One block of a run: how long it is, what the play head says, and the incoming MIDI.
    struct HostBlock
    {
        int numSamples;
        juce::Optional<PositionInfo> position;
        juce::MidiBuffer input;
    };

    using Script = std::function<HostBlock (long long block, juce::int64 sample)>;

    std::vector<Heard> run (TestProcessor& t, juce::int64 totalSamples, const Script& script,
                            const std::function<void (long long block)>& beforeBlock = {})
    {
        std::vector<Heard> heard;
        juce::int64 sample = 0;

        for (long long i = 0; sample < totalSamples; ++i)
        {
            if (beforeBlock)
                beforeBlock (i);

            const auto b = script (i, sample);
            for (const auto& e : t.block (b.position, b.numSamples, i, b.input))
                heard.push_back ({ sample + e.offset, e });
            sample += b.numSamples;
        }

        return heard;
    }

    std::vector<juce::int64> noteOns (const std::vector<Heard>& heard, int note)
    {
        std::vector<juce::int64> samples;
        for (const auto& h : heard)
            if (h.event.isNoteOn() && h.event.note() == note)
                samples.push_back (h.sample);
        return samples;
    }

    std::vector<juce::int64> noteOffs (const std::vector<Heard>& heard, int note)
    {
        std::vector<juce::int64> samples;
        for (const auto& h : heard)
            if (h.event.isNoteOff() && h.event.note() == note)
                samples.push_back (h.sample);
        return samples;
    }

    bool contains (const std::vector<juce::int64>& samples, juce::int64 sample)
    {
        return std::find (samples.begin(), samples.end(), sample) != samples.end();
    }

    PositionInfo at120 (double ppq, bool playing = true)
    {
        auto info = ScriptedPlayHead::playing (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    juce::MidiBuffer keyDown (int offset)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), offset);
        return midi;
    }
}

TEST (TimelineFaults, AKeyThatStartsThePatternOverAPlayingHostStartsItFromBarOne)
{
    // The host plays from 0 at 120 BPM in 480-sample blocks (a bar is 200 blocks); gate mode
    // is switched on with a key at offset 0 of the case's block. Row 1's beat 1 plays only in
    // the first bar of a 2-bar cycle, so a run that goes on instead of starting shows.
    struct Case
    {
        const char* what;
        long long keyBlock;
    };

    const Case cases[] = {
        { "key on the host's bar line", 200 },
        { "key inside a bar", 250 },
        { "key on the host's bar line two bars in", 400 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor t (rate, 480);
        t.set (beatBarsToRepeatOver (0, 1), 2.0f);
        t.set (barOnOff (0, 1, 2), 0.0f);

        const juce::int64 key = c.keyBlock * 480;
        const auto heard = run (t, key + 200000, [&] (long long block, juce::int64 sample)
        {
            return HostBlock { 480, at120 (static_cast<double> (sample) / 24000.0), block == c.keyBlock ? keyDown (0) : juce::MidiBuffer() };
        }, [&] (long long block) { if (block == c.keyBlock) t.set (inputMode, 1.0f); });

        // From the key: bar 1 (beat 1 on), bar 2 (beat 1 off), then bar 3's downbeat.
        std::vector<juce::int64> fromKey;
        for (auto s : noteOns (heard, 36))
            if (s >= key)
                fromKey.push_back (s - key);

        EXPECT_EQ (fromKey, (std::vector<juce::int64> { 0, 24000, 48000, 72000, 120000, 144000, 168000, 192000 }));
    }
}

TEST (TimelineFaults, PlayedLiveAHostTempoChangeTakesEffectAtItsBlock)
{
    // Gate key at sample 0 with the host stopped; the host's tempo is 120 BPM until block 3
    // (sample 24,576, just after the pattern's quarter 1) and the case's tempo from there. The
    // pattern's quarters follow the old tempo up to that block's first sample and the new one
    // after it.
    for (const auto to : { 180.0, 300.0, 90.0 })
    {
        SCOPED_TRACE (to);
        TestProcessor t (rate, 8192);
        t.set (inputMode, 1.0f);
        constexpr juce::int64 change = 3 * 8192;

        const auto heard = run (t, 12 * 8192, [&] (long long block, juce::int64 sample)
        {
            auto position = at120 (0.0, false);
            position.setBpm (sample < change ? 120.0 : to);
            return HostBlock { 8192, position, block == 0 ? keyDown (0) : juce::MidiBuffer() };
        });

        const auto quarterAtChange = static_cast<double> (change) / 24000.0;
        std::vector<juce::int64> expected;
        for (double q = 0.0;; q += 1.0)
        {
            const auto s = q < quarterAtChange ? q * 24000.0 : static_cast<double> (change) + (q - quarterAtChange) * rate * 60.0 / to;
            if (s >= 12 * 8192)
                break;
            expected.push_back (static_cast<juce::int64> (std::floor (s + 0.5)));
        }

        EXPECT_EQ (noteOns (heard, 36), expected);
    }
}

namespace
{
    // A host looping quarters [loopStart, loopEnd) from the start of the song, in blocks of
    // `blockSize`, reporting the loop points as the VST3 wrapper passes them on. A splitting
    // host ends a block at each loop end; the other reports the block start's position and
    // wraps inside the block.
    struct LoopingHost
    {
        double loopStart, loopEnd;
        int blockSize;
        bool splits;

        double ppqAt (juce::int64 sample) const
        {
            const auto ppq = static_cast<double> (sample) / 24000.0;
            return ppq < loopEnd ? ppq : loopStart + std::fmod (ppq - loopEnd, loopEnd - loopStart);
        }

        juce::int64 nextLoopEnd (juce::int64 sample) const
        {
            const auto first = static_cast<juce::int64> (std::llround (loopEnd * 24000.0));
            const auto length = static_cast<juce::int64> (std::llround ((loopEnd - loopStart) * 24000.0));
            return sample < first ? first : first + ((sample - first) / length + 1) * length;
        }

        HostBlock operator() (long long, juce::int64 sample) const
        {
            auto size = blockSize;
            if (splits)
                size = static_cast<int> (std::min<juce::int64> (size, nextLoopEnd (sample) - sample));

            auto info = ScriptedPlayHead::playing (ppqAt (sample));
            info.setIsLooping (true);
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopEnd });
            return { size, info, {} };
        }
    };

    struct NoteOnAt
    {
        juce::int64 sample;
        int note, velocity;

        bool operator== (const NoteOnAt& o) const { return sample == o.sample && note == o.note && velocity == o.velocity; }
    };

    std::ostream& operator<< (std::ostream& os, const NoteOnAt& n) { return os << n.note << "@" << n.sample << " v" << n.velocity; }

    // The note-ons before `end`, in time order.
    std::vector<NoteOnAt> allNoteOns (const std::vector<Heard>& heard, juce::int64 end)
    {
        std::vector<NoteOnAt> out;
        for (const auto& h : heard)
            if (h.event.isNoteOn() && h.sample < end)
                out.push_back ({ h.sample, h.event.note(), h.event.velocity() });
        std::stable_sort (out.begin(), out.end(), [] (const NoteOnAt& a, const NoteOnAt& b) { return a.sample != b.sample ? a.sample < b.sample : a.note < b.note; });
        return out;
    }
}

TEST (TimelineFaults, ALoopTheHostDoesNotSplitPlaysEachPassFromItsStart)
{
    // Row 1 plays 3 beats a bar; the host loops 3 quarters or a bar and a half, in 512-sample
    // blocks that do not end at the loop end. Every pass starts with row 1's beat 1, on the
    // sample of the pass's start, and plays as a host that splits its blocks there.
    struct Case
    {
        const char* what;
        double loopStart, loopEnd;
    };

    const Case cases[] = {
        { "3 quarters", 0.0, 3.0 },
        { "a bar and a half", 0.0, 6.0 },
        { "a bar and a half from bar 2", 4.0, 10.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto total = static_cast<juce::int64> ((c.loopEnd + 5.0 * (c.loopEnd - c.loopStart)) * 24000.0);

        auto play = [&] (bool splits)
        {
            TestProcessor t (rate, 512);
            t.set (selectedNumberOfBeats (0), 3.0f);
            return run (t, total, LoopingHost { c.loopStart, c.loopEnd, 512, splits });
        };

        const auto unsplit = play (false);
        const LoopingHost host { c.loopStart, c.loopEnd, 512, false };
        const auto rowOne = noteOns (unsplit, 36);

        for (auto passStart = host.nextLoopEnd (0); passStart < total; passStart = host.nextLoopEnd (passStart))
            EXPECT_TRUE (contains (rowOne, passStart)) << "pass from " << passStart;

        EXPECT_EQ (allNoteOns (unsplit, total), allNoteOns (play (true), total));
    }
}

TEST (TimelineFaults, APushPullLoopPlaysTheSameWhetherOrNotTheHostSplitsAtItsEnd)
{
    // Humanise on with a push-pull wave of 4 bars; the host loops bar 2 (quarters 4 to 8) in
    // 700-sample blocks, split at the loop end or not.
    for (const auto restartsAtJumps : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (restartsAtJumps);

        auto play = [&] (bool splits)
        {
            TestProcessor t (rate, 700);
            t.set (humanise, 1.0f);
            t.set (pushPullPwm, 1.0f);
            t.set (pushPullMagnitude, 1.0f);
            t.set (pushPullRateOfSwingInBars, 3.0f / 31.0f);
            t.set (pushPullSwingReset, restartsAtJumps);
            return allNoteOns (run (t, 6 * 96000, LoopingHost { 4.0, 8.0, 700, splits }), 6 * 96000);
        };

        const auto split = play (true);
        EXPECT_GT (split.size(), 100u);
        EXPECT_EQ (play (false), split);
    }
}

namespace
{
    // A host at 120 BPM in 512-sample blocks that misses processing cycle `missed`: from
    // that block on, every position it reports lies one block further on.
    HostBlock missingOneCycle (long long block, juce::int64 sample, long long missed)
    {
        const auto hostSample = block < missed ? sample : sample + 512;
        auto info = at120 (static_cast<double> (hostSample) / 24000.0);
        info.setTimeInSamples (hostSample);
        return { 512, info, {} };
    }
}

TEST (TimelineFaults, AMissedProcessingCycleContinuesTheRun)
{
    // Block 46 would have covered host samples 23,552 to 24,064; the host skips it, so the
    // plug-in's block 46 starts at host sample 24,064. Row 1 (note 36) has a beat at 24,000,
    // inside the skipped span, and its first note (a whole beat long) ends there; row 3 (note
    // 38) plays 2 beats a bar of whole length: its first note sounds across the skip.
    TestProcessor t (rate, 512);
    t.set (beatLength (0), 1.0f);
    t.set (selectedNumberOfBeats (2), 2.0f);
    t.set (beatLength (2), 1.0f);
    constexpr juce::int64 skipBlockStart = 46 * 512;

    const auto heard = run (t, 150000, [] (long long block, juce::int64 sample) { return missingOneCycle (block, sample, 46); });

    // The beat due in the skipped span goes out at the block's first sample, after the
    // note-off of the note it follows; later beats keep their host samples, 512 earlier on
    // the plug-in's count.
    EXPECT_EQ (noteOns (heard, 36), (std::vector<juce::int64> { 0, skipBlockStart, 48000 - 512, 72000 - 512, 96000 - 512, 120000 - 512, 144000 - 512 }));
    EXPECT_TRUE (contains (noteOffs (heard, 36), skipBlockStart));

    // Row 3's note sounding across the skip is not cut: it ends at its own time.
    EXPECT_FALSE (contains (noteOffs (heard, 38), skipBlockStart));
    EXPECT_EQ (noteOns (heard, 38), (std::vector<juce::int64> { 0, 48000 - 512, 96000 - 512, 144000 - 512 }));
    EXPECT_TRUE (contains (noteOffs (heard, 38), 48000 - 512));
}

// Pending the note output's side: a note that starts and ends in the skipped span is not
// played at all (today it goes out as a note-on and a note-off on the block's first sample).
TEST (TimelineFaults, ANoteThatEndedInAMissedCycleIsNotPlayed)
{
    // Row 2 (note 37) plays 32 beats of a tenth of a step: a note of 300 samples every
    // 3,000. The host skips block 41 (host samples 20,992 to 21,504), which holds the whole
    // note from 21,000 to 21,300.
    TestProcessor t (rate, 512);
    t.set (selectedNumberOfBeats (1), 32.0f);
    t.set (beatLength (1), 0.1f);

    const auto heard = run (t, 48000, [] (long long block, juce::int64 sample) { return missingOneCycle (block, sample, 41); });

    EXPECT_FALSE (contains (noteOns (heard, 37), 41 * 512));
    EXPECT_FALSE (contains (noteOffs (heard, 37), 41 * 512));
    EXPECT_TRUE (contains (noteOns (heard, 37), 24000 - 512));
}
