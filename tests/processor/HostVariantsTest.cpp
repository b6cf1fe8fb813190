// How hosts really report the transport, one row per host behaviour. Each row plays one
// straight ideal transport twice: once as an exact host would report it, once as the host
// variant does; both passes must give exactly the same note-ons at the same samples.

#include "pattern/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace
{
    using PositionInfo = juce::AudioPlayHead::PositionInfo;
    using HostTimeSignature = juce::AudioPlayHead::TimeSignature;
    using namespace ParameterIds;

    // At 48 kHz a quarter note is 24,000 samples at 120 bpm but about 29,690.72 at 97, so the 97
    // bpm rows put most beats between samples.
    constexpr double rate = 48000.0;

    // One block of the ideal transport.
    struct Block
    {
        // Counts blocks from 0 over the whole run. Host variants key their behaviour on it, and it
        // goes on counting through a locate.
        long long index = 0;
        juce::int64 sample = 0;   // first sample of the block from the start of playback
        int numSamples = 0;
        PositionInfo exact;       // what an exact host reports for it
    };

    // A note-on placed on the timeline of the whole run instead of inside its block, so that runs
    // cut into different blocks can be compared directly. Velocity takes part in the comparison,
    // so a note at the right sample taken from the wrong bar can still show.
    struct NoteOn
    {
        juce::int64 sample;
        int note, velocity;

        bool operator== (const NoteOn& o) const { return sample == o.sample && note == o.note && velocity == o.velocity; }
    };

    // GoogleTest uses this to print the elements of both lists when a comparison fails.
    std::ostream& operator<< (std::ostream& os, const NoteOn& n)
    {
        return os << "{@" << n.sample << " note " << n.note << " vel " << n.velocity << "}";
    }

    using Variant = std::function<juce::Optional<PositionInfo> (const Block&)>;

    // The ideal transport is built from the fields up to blockSizes, and host then distorts what
    // is reported for each block. Rows are filled in by position, so the order of the fields
    // matters. An empty host reports the exact positions.
    struct Row
    {
        const char* what;
        int numerator, denominator;
        double bpm;
        double startPpq;
        double bars;
        // Receives the length to cover in samples and returns the block sizes in order. Their sum
        // may run past that length, because the last block is not shortened.
        std::function<std::vector<int> (juce::int64 totalSamples)> blockSizes;
        Variant host;
        // Blocks from which the host's transport is located elsewhere, by the ideal: the
        // ideal pass restarts there from the located position; empty for straight rows.
        long long locateAtBlock = -1;
        double locateToPpq = 0.0;
    };

    // Length in quarter notes, the unit of all ppq values here: 6/8 gives 3.0 and 7/8 gives 3.5.
    // The denominator must not be 0; callers pass the row's own signature, not one altered by a
    // host variant.
    double barLengthOf (int numerator, int denominator) { return numerator * 4.0 / denominator; }

    PositionInfo exactPosition (const Row& row, double ppq, juce::int64 sample)
    {
        const auto length = barLengthOf (row.numerator, row.denominator);
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (row.bpm);
        info.setTimeSignature (HostTimeSignature { row.numerator, row.denominator });
        info.setPpqPosition (ppq);
        // Rounding down, not towards zero, keeps bars before 0 right: in 4/4, position -0.5
        // belongs to the bar that starts at -4.
        info.setPpqPositionOfLastBarStart (std::floor (ppq / length) * length);
        info.setTimeInSamples (sample);
        return info;
    }

    // A pattern that shows wrong bars, wrong positions and wrong counters: cycles, swing
    // across the bar line, off beats and odd beat counts.
    void setPattern (TestProcessor& t)
    {
        t.set (beatBarsToRepeatOver (0, 2), 3.0f);
        t.set (barOnOff (0, 2, 2), 0.0f);
        t.set (userSetSwing (0, 4), 0.6f);
        t.set (selectedNumberOfBeats (1), 3.0f);
        t.set (beatBarsToRepeatOver (1, 1), 2.0f);
        // The changed velocity marks one bar of a two-bar cycle, so a miscounted bar shows even
        // where the note-on's sample is unchanged.
        t.set (barVelocity (1, 1, 2), 0.5f);
        t.set (selectedNumberOfBeats (2), 5.5f);
        t.set (beatOnOff (2, 3), 0.0f);
        t.set (selectedNumberOfBeats (3), 7.0f);
        t.set (userSetSwing (3, 1), -0.4f);
        // Two beats in a 4/4 bar are 2 quarters apart, and a length of 0.9 makes each note 1.8
        // quarters long. The locate test needs this: the note from quarter 2.0 must still sound at
        // 2.197.
        t.set (selectedNumberOfBeats (4), 2.0f);
        t.set (beatLength (4), 0.9f);
    }

    // Adds the start of the block to each offset, so offset 100 in a block starting at 512 becomes
    // sample 612. Note-offs are dropped; the locate test below looks at those.
    std::vector<NoteOn> noteOnsOf (const std::vector<MidiEvent>& events, juce::int64 blockStart)
    {
        std::vector<NoteOn> out;
        for (const auto& e : events)
            if (e.isNoteOn())
                out.push_back ({ blockStart + e.offset, e.note(), e.velocity() });
        return out;
    }

    // Lays the row's blocks end to end and computes each position from the sample count since the
    // last origin. Nothing is summed up from block to block, so rounding errors do not build up
    // over a long run.
    std::vector<Block> idealBlocks (const Row& row)
    {
        const auto samplesPerQuarter = rate / (row.bpm / 60.0);
        // The cast drops the fraction: four 3/4 bars at 97 bpm are 356,288.66 samples and give
        // 356,288.
        const auto total = static_cast<juce::int64> (row.bars * barLengthOf (row.numerator, row.denominator) * samplesPerQuarter);
        std::vector<Block> blocks;
        juce::int64 sample = 0;
        auto ppqOrigin = row.startPpq;
        juce::int64 sampleOrigin = 0;

        for (auto n : row.blockSizes (total))
        {
            const auto index = static_cast<long long> (blocks.size());
            // Moving both origins makes this block start exactly at the located position. The
            // sample count is not reset, so note-ons after the locate still have distinct, rising
            // sample numbers. With -1 no index matches.
            if (index == row.locateAtBlock)
            {
                ppqOrigin = row.locateToPpq;
                sampleOrigin = sample;
            }

            const auto ppq = ppqOrigin + static_cast<double> (sample - sampleOrigin) / samplesPerQuarter;
            blocks.push_back ({ index, sample, n, exactPosition (row, ppq, sample) });
            sample += n;
        }

        return blocks;
    }

    // Plays the blocks; a located ideal is played as two straight runs, with a stop between.
    std::vector<NoteOn> play (const std::vector<Block>& blocks, const Variant& host, long long restartAt)
    {
        // Each pass, and each run after a restart, needs a processor without state from earlier
        // blocks. 4096 is also the largest size that randomBlocks draws.
        auto fresh = []
        {
            auto t = std::make_unique<TestProcessor> (rate, 4096);
            setPattern (*t);
            return t;
        };

        auto t = fresh();
        std::vector<NoteOn> noteOns;

        for (const auto& b : blocks)
        {
            // Replacing the processor discards notes still sounding in the old one, which does not
            // disturb the result because only note-ons are collected.
            if (b.index == restartAt)
                t = fresh();

            // An empty std::function tests false, which is how the ideal pass and rows without a
            // variant get the exact position.
            const auto position = host ? host (b) : juce::Optional<PositionInfo> (b.exact);
            const auto on = noteOnsOf (t->block (position, b.numSamples, b.index), b.sample);
            noteOns.insert (noteOns.end(), on.begin(), on.end());
        }

        return noteOns;
    }

    // Repeats one size until the total is covered; a firstSize above 0 puts one block of that
    // length in front and so shifts all later block edges. The lambda must capture by value, as it
    // is called long after this function has returned.
    std::function<std::vector<int> (juce::int64)> fixedBlocks (int size, juce::int64 firstSize = 0)
    {
        return [=] (juce::int64 total)
        {
            std::vector<int> sizes;
            juce::int64 done = 0;
            if (firstSize > 0)
            {
                sizes.push_back ((int) firstSize);
                done = firstSize;
            }
            for (; done < total; done += size)
                sizes.push_back (size);
            return sizes;
        };
    }

    // Blocks of `size`, any block that spans a multiple of `seam` samples split there.
    std::function<std::vector<int> (juce::int64)> blocksSplitAt (int size, juce::int64 firstSize, juce::int64 seam)
    {
        return [=] (juce::int64 total)
        {
            std::vector<int> sizes;
            juce::int64 done = 0;
            for (auto n : fixedBlocks (size, firstSize) (total))
            {
                // The next seam is strictly after the block's start, so a block starting on a seam
                // is not cut there, and one ending exactly on it stays whole. From 191,630 a block
                // of 512 reaches past 192,000 and becomes 370 + 142. A block is cut once at most,
                // so size must not exceed seam.
                const auto nextSeam = (done / seam + 1) * seam;
                if (done < nextSeam && done + n > nextSeam)
                {
                    sizes.push_back ((int) (nextSeam - done));
                    sizes.push_back ((int) (done + n - nextSeam));
                }
                else
                {
                    sizes.push_back (n);
                }
                // Advances by the uncut size, so the original block grid carries on after the
                // seam. As 192,000 is 375 x 512, later seams split their blocks into 370 + 142 as
                // well.
                done += n;
            }
            return sizes;
        };
    }

    // The generator is created inside the lambda, so each call with the same seed and total
    // repeats the same sizes. The standard does not fix the distribution's algorithm, so another
    // standard library may draw different sizes for a seed.
    std::function<std::vector<int> (juce::int64)> randomBlocks (unsigned seed)
    {
        return [=] (juce::int64 total)
        {
            std::mt19937 random (seed);
            std::uniform_int_distribution<int> size (1, 4096);
            std::vector<int> sizes;
            for (juce::int64 done = 0; done < total;)
                done += sizes.emplace_back (size (random));
            return sizes;
        };
    }

    // The bar start a host reports, as a function of the exact 0-based bar and bar length.
    Variant barStartAs (std::function<double (double bar, double barLength)> reported)
    {
        // Takes the bar from the exact position and replaces only the reported bar start. With 4 x
        // 1-based bar in 3/4, the bar at quarter 3 is reported as 8, which lies ahead of the
        // position itself.
        return [=] (const Block& b)
        {
            auto info = b.exact;
            const auto sig = *info.getTimeSignature();
            const auto length = barLengthOf (sig.numerator, sig.denominator);
            info.setPpqPositionOfLastBarStart (reported (std::floor (*info.getPpqPosition() / length), length));
            return juce::Optional<PositionInfo> (info);
        };
    }

    // The variants change what is reported, not when blocks are played, so a row passes only if
    // the processor makes up for the distortion. Variants that contain sample or quarter-note
    // constants fit only the tempo, signature and block size of their own row.
    const Row rows[] = {
        { "bar start 4 x 1-based bar, 4/4", 4, 4, 120.0, 0.0, 4, fixedBlocks (512),
          barStartAs ([] (double bar, double) { return 4.0 * (bar + 1.0); }) },
        { "bar start 4 x 1-based bar, 3/4", 3, 4, 97.0, 0.0, 4, fixedBlocks (512),
          barStartAs ([] (double bar, double) { return 4.0 * (bar + 1.0); }) },
        { "bar start (bar - 1) x 4, 3/4", 3, 4, 120.0, 0.0, 6, fixedBlocks (512),
          barStartAs ([] (double bar, double) { return 4.0 * bar; }) },
        { "bar start (bar - 1) x 4, 7/8", 7, 8, 97.0, 0.0, 6, fixedBlocks (256),
          barStartAs ([] (double bar, double) { return 4.0 * bar; }) },
        { "bar start in beats of a 6/8 bar", 6, 8, 120.0, 0.0, 5, fixedBlocks (512),
          barStartAs ([] (double bar, double) { return 6.0 * bar; }) },
        { "positions rounded to a 1/1920-quarter grid, bar start 4 x 1-based bar", 4, 4, 97.0, 0.0, 4, fixedBlocks (1024),
          [] (const Block& b)
          {
              auto info = b.exact;
              // Rounding moves the position by up to 1/3840 quarter, about 7.7 samples at 97 bpm,
              // yet the note-ons must keep their exact samples. The bar start is taken from the
              // rounded position, so both agree: 3.9998 becomes 4.0 and reports bar start 8.
              info.setPpqPosition (std::round (*info.getPpqPosition() * 1920.0) / 1920.0);
              info.setPpqPositionOfLastBarStart (4.0 * (std::floor (*info.getPpqPosition() / 4.0) + 1.0));
              return juce::Optional<PositionInfo> (info);
          } },
        { "no bar start", 3, 4, 120.0, 0.0, 4, fixedBlocks (480),
          [] (const Block& b)
          {
              auto info = b.exact;
              info.setPpqPositionOfLastBarStart ({});
              return juce::Optional<PositionInfo> (info);
          } },
        { "no quarter-note position, only sample time and tempo", 4, 4, 97.0, 0.0, 4, fixedBlocks (512),
          [] (const Block& b)
          {
              auto info = b.exact;
              info.setPpqPosition ({});
              info.setPpqPositionOfLastBarStart ({});
              return juce::Optional<PositionInfo> (info);
          } },
        { "positions missing for some blocks", 4, 4, 120.0, 0.0, 4, fixedBlocks (512),
          [] (const Block& b)
          {
              // Combines single gaps with one long one. Block 199 is missing by the first
              // condition too, so the long gap is 61 blocks, or about 1.3 quarter notes, and beats
              // fall inside it.
              const auto missing = b.index % 3 == 1 || (b.index >= 200 && b.index < 260);
              return missing ? juce::Optional<PositionInfo>() : juce::Optional<PositionInfo> (b.exact);
          } },
        { "position repeated until it changes", 4, 4, 120.0, 0.0, 4, fixedBlocks (512),
          [] (const Block& b)
          {
              // The host updates the position every fourth block and repeats it in between.
              auto info = b.exact;
              const auto samplesPerQuarter = rate / 2.0;
              // Goes back to the latest block whose index is a multiple of 4: block 7 at sample
              // 3584 reports the position of sample 2048. The 512 must match the row's block size.
              // The time in samples stays exact.
              const auto updated = b.sample - (b.index % 4) * 512;
              info.setPpqPosition (static_cast<double> (updated) / samplesPerQuarter);
              info.setPpqPositionOfLastBarStart (std::floor (*info.getPpqPosition() / 4.0) * 4.0);
              return juce::Optional<PositionInfo> (info);
          } },
        { "tempo 0, NaN, negative and missing; time signatures 0/0 and 4/3", 3, 4, 120.0, 0.0, 4, fixedBlocks (512),
          [] (const Block& b)
          {
              auto info = b.exact;
              // Each bad value lasts for one block and the blocks between are exact, so every case
              // starts from a running, valid transport.
              switch (b.index)
              {
                  case 10: info.setBpm (0.0); break;
                  case 20: info.setBpm (std::nan ("")); break;
                  case 30: info.setBpm (-120.0); break;
                  case 40: info.setBpm ({}); break;
                  case 50: info.setBpm (std::numeric_limits<double>::infinity()); break;
                  case 60: info.setTimeSignature (HostTimeSignature { 0, 0 }); break;
                  case 70: info.setTimeSignature (HostTimeSignature { 4, 3 }); break;
                  case 80: info.setTimeSignature ({}); break;
                  case 90: info.setPpqPosition (std::nan ("")); break;
                  default: break;
              }
              return juce::Optional<PositionInfo> (info);
          } },
        { "2-bar loop whose seam splits a block (370 + 142)", 4, 4, 120.0, 0.0, 6, blocksSplitAt (512, 142, 192000),
          [] (const Block& b)
          {
              auto info = b.exact;
              // The loop is 8 quarters, two 4/4 bars. The block cut at sample 192,000 starts at
              // exactly 8.0 and so reports 0. The ideal pass does not loop, so the jump back must
              // leave the note-ons as in a straight run, three-bar cycles included.
              const auto looped = std::fmod (*info.getPpqPosition(), 8.0);
              info.setPpqPosition (looped);
              info.setPpqPositionOfLastBarStart (std::floor (looped / 4.0) * 4.0);
              return juce::Optional<PositionInfo> (info);
          } },
        { "locate back in the middle of a note", 4, 4, 120.0, 0.0, 3, fixedBlocks (512),
          {}, 103, 0.5 },
        { "pre-roll from -4 quarter notes, bar start 0 until 0", 4, 4, 120.0, -4.0, 4, fixedBlocks (512),
          [] (const Block& b)
          {
              auto info = b.exact;
              // During the pre-roll the reported bar start lies ahead of the position, where the
              // exact one would be -4.
              if (*info.getPpqPosition() < 0.0)
                  info.setPpqPositionOfLastBarStart (0.0);
              return juce::Optional<PositionInfo> (info);
          } },
    };
}

TEST (HostVariants, EveryHostVariantPlaysTheNotesOfTheIdealTransport)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto blocks = idealBlocks (row);

        // The ideal of a located row restarts from the located position with a fresh
        // processor; the host variant plays straight on through the locate.
        const auto ideal = play (blocks, {}, row.locateAtBlock);
        // Passing -1 keeps one processor for the whole run, so in the located row it meets the
        // jump while notes are sounding.
        const auto hosted = play (blocks, row.host, -1);

        // Two empty lists would be equal, so this makes sure that the pattern really played.
        EXPECT_GT (ideal.size(), 30u);
        EXPECT_EQ (hosted, ideal);
    }
}

TEST (HostVariants, RandomBlockSizesPlayTheNotesOfFixedBlocks)
{
    // Ardour 7.3's VST3 bar start (4 x 1-based bar) with block sizes drawn from 1 to 4,096,
    // against the exact transport in 512-sample blocks.
    for (unsigned seed : { 1u, 2u, 3u })
    {
        SCOPED_TRACE (seed);
        Row fixed { "fixed", 3, 4, 97.0, 0.0, 6, fixedBlocks (512), {} };
        // Only the block sizes differ between the two, so both cover the same musical length.
        Row random = fixed;
        random.blockSizes = randomBlocks (seed);
        const auto ardour = barStartAs ([] (double bar, double) { return 4.0 * (bar + 1.0); });

        EXPECT_EQ (play (idealBlocks (random), ardour, -1), play (idealBlocks (fixed), {}, -1));
    }
}

TEST (HostVariants, ALocateEndsTheSoundingNoteAtOnceAndNothingHangs)
{
    // Block 103 starts at quarter note 2.197: the notes of row 1's third beat (quarter 2.0,
    // 0.4 long) and row 5's second beat (quarter 2.0, 1.8 long) are sounding when the host
    // locates back to quarter 0.5.
    TestProcessor t;
    setPattern (t);
    std::vector<MidiEvent> atLocate;

    for (int i = 0; i < 200; ++i)
    {
        // The position climbs by about 0.0213 quarter per block to 2.176 in block 102, then drops
        // to 0.5 in block 103 and climbs again from there.
        const auto ppq = i < 103 ? i * t.quartersPerBlock() : 0.5 + (i - 103) * t.quartersPerBlock();
        auto events = t.block (ScriptedPlayHead::playing (ppq), 512, i);
        if (i == 103)
            atLocate = events;
    }

    // Both note-offs must come at offset 0 of the located block, not at the notes' planned ends.
    for (int note : { 36, 40 })
        EXPECT_TRUE (std::find (atLocate.begin(), atLocate.end(), noteOffAt (103, 0, note)) != atLocate.end()) << note;
}
