// Cases a musician meets every day where notes used to lose their note-off, last no time at
// all or sound twice: each row names the case, sets the pattern, plays it through the
// processor at one block size and stops, and lists the notes an instrument must hear.

#include "pattern/ParameterIds.h"
#include "support/NoteStreamCheck.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace ParameterIds;

namespace
{
    // One table row drives one whole run: `setUp` shapes the pattern, `beforeBlock` may edit it
    // while it plays, and `expected` is compared with the notes the stream check collected.
    // Positions in the rows are absolute samples from the start of the run, so a change to a row's
    // sample rate or block size means checking its edit samples and note spans again.
    struct Case
    {
        const char* name;
        double sampleRate;
        int blockSize;
        long long samples;                                   // played from bar 1, then a stop
        std::function<void (TestProcessor&)> setUp;          // row 1 alone is on before it
        // A note still sounding at the stop is listed as ending at `samples`; the 7,000-sample
        // case ends its last note at 217,000 for that reason.
        std::function<std::vector<PlayedNote>()> expected;   // every note of the run, in order
        // Left empty by rows that edit nothing during playback, so the test checks it before
        // calling.
        std::function<void (TestProcessor&, long long block)> beforeBlock = {};
    };

    // Notes on channel 1, key 36 (row 1's note), velocity not compared.
    std::vector<PlayedNote> row1 (std::initializer_list<std::pair<long long, long long>> spans)
    {
        std::vector<PlayedNote> notes;
        for (const auto& [on, off] : spans)
            notes.push_back ({ 1, 36, on, off });
        return notes;
    }

    // n even beats a bar of `barSamples`, each lasting to the next beat, for `bars` bars.
    std::vector<PlayedNote> legato (int n, double barSamples, int bars)
    {
        std::vector<PlayedNote> notes;
        // Rounds to the nearest sample with halves going up: 16 beats in 88,200 samples are
        // 5,512.5 apart, so the beats land on 0, 5,513, 11,025, 16,538. Each position is computed
        // from bar 1 rather than by adding a rounded step, so no error builds up. Using the same
        // function for a note's end and the next note's start leaves no gap or overlap between
        // them.
        const auto at = [&] (int i) { return static_cast<long long> (std::floor (i * barSamples / n + 0.5)); };
        for (int i = 0; i < n * bars; ++i)
            notes.push_back ({ 1, 36, at (i), at (i + 1) });
        return notes;
    }

    // An edit made at the first sample of the 512-sample block that holds `sample`.
    std::function<void (TestProcessor&, long long block)> editAt (long long sample, const juce::String& id, float value)
    {
        // Captures by value because the returned function is stored in the table and runs long
        // after `id`, a reference to the caller's string, has gone.
        return [=] (TestProcessor& t, long long block)
        {
            // Integer division picks the block, so the edit comes at or before `sample`: 12,000 /
            // 512 is block 23, which starts at 11,776. The 512 is fixed here, so a case that uses
            // this must also have a block size of 512.
            if (block == sample / 512)
                t.set (id, value);
        };
    }

    // At 48 kHz and 4 beats a bar a beat is 24,000 samples, and the default length of 0.4 gives
    // 9,600. The expected spans follow one rule for swing s: the start moves by s x 3,000 and the
    // length changes by s x 21,000. Swing -0.45 on beat 2 starts at 24,000 - 1,350 = 22,650 and
    // lasts 9,600 - 9,450 = 150; at -0.46 the length would be -60, so the note gets the shortest
    // length, 48 samples. A swung note is also cut at the next beat, as with swing +1, which ends
    // at 48,000 instead of 57,600.
    const Case cases[] = {
        { "swing +1 on beat 2: the swung note ends where beat 3 starts", 48000.0, 512, 96000,
          [] (TestProcessor& t) { t.set (userSetSwing (0, 2), 1.0f); },
          [] { return row1 ({ { 0, 9600 }, { 27000, 48000 }, { 48000, 57600 }, { 72000, 81600 } }); } },

        { "swing -1 on beat 1, its bar 2 off: the early beat is the shortest note, the silent one sends nothing", 48000.0, 512, 192000,
          [] (TestProcessor& t)
          {
              // Swing -1 moves beat 1 to 3,000 samples before its bar line, and the bar it then
              // sounds in decides whether it plays: 93,000 lies in bar 1 and is expected, 189,000
              // lies in bar 2, which is off, and is not. In the first bar the early start would
              // fall before the run.
              t.set (userSetSwing (0, 1), -1.0f);
              t.set (beatBarsToRepeatOver (0, 1), 2.0f);
              t.set (barOnOff (0, 1, 2), 0.0f);
          },
          [] { return row1 ({ { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 }, { 93000, 93048 },
                              { 120000, 129600 }, { 144000, 153600 }, { 168000, 177600 } }); } },

        { "7,000-sample blocks across bar lines, swing -1 on beat 1", 48000.0, 7000, 217000,
          [] (TestProcessor& t) { t.set (userSetSwing (0, 1), -1.0f); },
          [] { return row1 ({ { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 }, { 93000, 93048 }, { 120000, 129600 },
                              { 144000, 153600 }, { 168000, 177600 }, { 189000, 189048 }, { 216000, 217000 } }); } },

        { "32 beats of length 1 in 8,192-sample blocks: legato, none of zero length", 48000.0, 8192, 192000,
          [] (TestProcessor& t)
          {
              // 32 beats put a note every 3,000 samples, so an 8,192-sample block holds two or
              // three whole notes, with ends and starts on the same sample.
              t.set (selectedNumberOfBeats (0), 32.0f);
              t.set (beatLength (0), 1.0f);
          },
          [] { return legato (32, 96000.0, 2); } },

        { "16ths of length 1 at 44.1 kHz in 8,192-sample blocks: on the nearest samples, halves later", 44100.0, 8192, 176400,
          [] (TestProcessor& t)
          {
              t.set (selectedNumberOfBeats (0), 16.0f);
              t.set (beatLength (0), 1.0f);
          },
          [] { return legato (16, 88200.0, 2); } },

        { "1 beat a bar of length 1: each note lasts its bar", 48000.0, 512, 288000,
          [] (TestProcessor& t)
          {
              t.set (selectedNumberOfBeats (0), 1.0f);
              t.set (beatLength (0), 1.0f);
          },
          [] { return legato (1, 96000.0, 3); } },

        { "ratchet 8 swung +1 on beat 1: its last part is beat 2's note", 48000.0, 512, 48000,
          [] (TestProcessor& t)
          {
              // Eight parts are 3,000 samples apart and 1,200 long. The swing delays them all by
              // 3,000, so the eighth would start at 24,000, exactly on beat 2.
              t.set (ratchet (0, 1), 8.0f);
              t.set (userSetSwing (0, 1), 1.0f);
          },
          []
          {
              std::vector<PlayedNote> notes;
              // Only seven parts are listed; the eighth shares its start with beat 2 and must give
              // one note there, with beat 2's full length.
              for (int j = 0; j < 7; ++j)
                  notes.push_back ({ 1, 36, 3000 + 3000 * j, 4200 + 3000 * j });
              notes.push_back ({ 1, 36, 24000, 33600 });
              return notes;
          } },

        { "channel changed where a ratchet's second part falls due: nothing starts on the old channel", 48000.0, 512, 48000,
          [] (TestProcessor& t) { t.set (ratchet (0, 1), 2.0f); },
          []
          {
              // The second part was due at 12,000, but the channel changes at 11,776, the start of
              // that block. It is expected on neither channel, and channel 2 is first heard at
              // beat 2.
              return std::vector<PlayedNote> { { 1, 36, 0, 4800 }, { 2, 36, 24000, 33600 } };
          },
          editAt (12000, midiChannel (0), 2.0f) },

        { "swing -0.45 on beat 2 of length 0.4: the swung length is what is left, 150 samples", 48000.0, 512, 48000,
          [] (TestProcessor& t) { t.set (userSetSwing (0, 2), -0.45f); },
          [] { return row1 ({ { 0, 9600 }, { 22650, 22800 } }); } },

        { "swing -0.46 on beat 2 of length 0.4: a swung length below 0 is the shortest note", 48000.0, 512, 48000,
          [] (TestProcessor& t) { t.set (userSetSwing (0, 2), -0.46f); },
          [] { return row1 ({ { 0, 9600 }, { 22620, 22668 } }); } },

        { "1.5 beats of length 1, swing +1 on beat 1: the note runs on to beat 2, not wrapped into the bar", 48000.0, 512, 96000,
          [] (TestProcessor& t)
          {
              // With 1.5 beats a bar a beat is 64,000 samples, so swing +1 delays beat 1 by an
              // eighth of that, 8,000. Beat 2 at 64,000 has only half a beat left before the bar
              // ends at 96,000.
              t.set (selectedNumberOfBeats (0), 1.5f);
              t.set (beatLength (0), 1.0f);
              t.set (userSetSwing (0, 1), 1.0f);
          },
          [] { return row1 ({ { 8000, 64000 }, { 64000, 96000 } }); } },

        { "row switched off while a ratchet's parts wait: its note ends there and no later part plays", 48000.0, 512, 96000,
          [] (TestProcessor& t) { t.set (ratchet (0, 2), 4.0f); t.set (beatLength (0), 1.0f); },
          [] { return row1 ({ { 0, 24000 }, { 24000, 30000 }, { 30000, 30208 } }); },
          editAt (30208, rhythmOnOff (0), 0.0f) },

        { "a 100 % own length on the bar's last beat, the row switched off during it: it ends there", 48000.0, 512, 192000,
          [] (TestProcessor& t)
          {
              // Beat 4 would last from 72,000 to the bar line at 96,000; the edit at 84,992, the
              // first sample of block 166, ends it early.
              t.set (lengthPerBeat (0), 1.0f);
              t.set (userSetBeatLength (0, 4), 1.0f);
          },
          [] { return row1 ({ { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 84992 } }); },
          editAt (84992, rhythmOnOff (0), 0.0f) },

        { "note number changed while the row's note sounds: it ends on the old key at once", 48000.0, 512, 48000,
          [] (TestProcessor& t) { t.set (beatLength (0), 1.0f); },
          []
          {
              // The note-off must carry key 36, the key that was started, although the row is
              // already set to 40. The new key is first heard at the next beat, not at the edit.
              return std::vector<PlayedNote> { { 1, 36, 0, 12288 }, { 1, 40, 24000, 48000 } };
          },
          editAt (12288, midiNoteNumber (0), 40.0f) },

        { "\"not neighbour\" eighths below a row switched off from bar 3: silent under it, all 16 play after", 48000.0, 512, 384000,
          [] (TestProcessor& t)
          {
              // Every row but the first was switched off before this ran, so the second row has to
              // be turned on again here.
              t.set (rhythmOnOff (1), 1.0f);
              for (int r = 0; r < 2; ++r)
                  t.set (selectedNumberOfBeats (r), 8.0f);
              for (int b = 1; b <= 8; ++b)
                  t.set (condition (1, b), 8.0f);
          },
          []
          {
              std::vector<PlayedNote> notes;
              // Row 1 fills the first two bars on key 36 and row 2 the next two on key 37. The
              // switch at 192,000 is both a bar line and a block start (block 375), so row 2's
              // first note is already due in the edited block.
              for (int row = 0; row < 2; ++row)
                  for (long long k = 0; k < 16; ++k)
                      notes.push_back ({ 1, 36 + row, 192000 * row + 12000 * k, 192000 * row + 12000 * k + 4800 });
              return notes;
          },
          editAt (192000, rhythmOnOff (0), 0.0f) },

        { "beats per bar changed from 4 to 8 in the middle of bar 1: bar 1 plays on in 4, bar 2 in 8", 48000.0, 512, 192000,
          [] (TestProcessor&) {},
          []
          {
              // The edit at 30,208 comes after beat 2 has played. Bar 1 keeps its beats at 48,000
              // and 72,000, and the 12,000-sample spacing begins at 96,000.
              auto notes = row1 ({ { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 } });
              for (long long k = 0; k < 8; ++k)
                  notes.push_back ({ 1, 36, 96000 + 12000 * k, 96000 + 12000 * k + 4800 });
              return notes;
          },
          editAt (30208, selectedNumberOfBeats (0), 8.0f) },

        { "swing of beat 2 moved later just after it played: it does not play again", 48000.0, 512, 192000,
          [] (TestProcessor&) {},
          [] { return row1 ({ { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 },
                              { 96000, 105600 }, { 121500, 141600 }, { 144000, 153600 }, { 168000, 177600 } }); },
          editAt (24576, userSetSwing (0, 2), 0.5f) },

        { "\"not neighbour\" below a row switched off and on again within one of its beats: the row's last beat played, "
          "so it stays silent", 48000.0, 512, 96000,
          [] (TestProcessor& t)
          {
              // Row 2's only beat is step 4 of 16, at 3 x 6,000 = 18,000. Row 1 has by then played
              // its beat at 0 and its next is at 24,000.
              t.set (rhythmOnOff (1), 1.0f);
              t.set (selectedNumberOfBeats (1), 16.0f);
              for (int b = 1; b <= 16; ++b)
                  t.set (beatOnOff (1, b), b == 4 ? 1.0f : 0.0f);   // at sample 18,000, before row 1's next beat
              t.set (condition (1, 4), 8.0f);
          },
          [] { return row1 ({ { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 } }); },
          [] (TestProcessor& t, long long block)
          {
              // Both edits, in blocks 26 and 30, lie between two of row 1's beats, so the row
              // misses none of them and its notes are the same as without the edits.
              editAt (13312, rhythmOnOff (0), 0.0f) (t, block);
              editAt (15360, rhythmOnOff (0), 1.0f) (t, block);
          } },
    };

    // GoogleTest finds this by argument lookup, so a failing case is shown by its name instead of
    // as raw bytes.
    void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

    // Holds no state, since each case builds its own processor. The plain TEST further down shares
    // the name but does not use this fixture, and GoogleTest lists the table's cases under
    // "Cases/WholeNotes".
    class WholeNotes : public testing::TestWithParam<Case>
    {
    };
}

// Plays the case from bar 1 in consecutive blocks, then sends one stopped block so that notes
// still sounding have to end, and only then compares the collected notes with the expected list.
TEST_P (WholeNotes, EveryNoteEndsOnceAndOnItsSample)
{
    const auto& c = GetParam();
    TestProcessor t (c.sampleRate, c.blockSize);
    // Starts at 1 to leave the first row on. It must come before `setUp`, or it would undo the
    // cases that turn the second row on.
    for (int r = 1; r < PatternSize::numRows; ++r)
        t.set (rhythmOnOff (r), 0.0f);
    c.setUp (t);

    NoteStreamCheck stream;
    // Rounds up so that a partial last block is still played: 96,000 samples in blocks of 512 are
    // 187.5, so 188 blocks.
    const auto blocks = (c.samples + c.blockSize - 1) / c.blockSize;
    for (long long b = 0; b < blocks; ++b)
    {
        if (c.beforeBlock)
            c.beforeBlock (t, b);

        // Shortens the last block so that the stop falls exactly on `samples`: for 96,000 the last
        // block starts at 95,744 and has 256 samples.
        const auto size = static_cast<int> (std::min<long long> (c.blockSize, c.samples - b * c.blockSize));
        // Worked out from the block's absolute start rather than summed up, so the position does
        // not drift over a long run.
        const auto ppq = static_cast<double> (b * c.blockSize) * (t.bpm / 60.0) / c.sampleRate;
        stream.addBlock (b * c.blockSize, t.block (ScriptedPlayHead::playing (ppq, t.bpm), size, b));
    }

    // The stopped block reports the position where playing ended, so the play state changes
    // without a jump in time.
    auto stopped = ScriptedPlayHead::playing (static_cast<double> (c.samples) * (t.bpm / 60.0) / c.sampleRate, t.bpm);
    stopped.setIsPlaying (false);
    stream.addBlock (c.samples, t.block (stopped, c.blockSize));
    stream.stopAt (c.samples);
    stream.finish();

    EXPECT_TRUE (stream.passed()) << stream.report();
    EXPECT_EQ (stream.notes(), c.expected());
}

// Names the cases by index because test names may not contain the spaces and punctuation in
// `name`. Inserting a row renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P (Cases, WholeNotes, testing::ValuesIn (cases),
                          [] (const testing::TestParamInfo<Case>& param) { return "case" + std::to_string (param.index); });

TEST (WholeNotes, FiveRowsOf32RatchetsOf8At300BpmIn8thBarsLoseStartsNeverEnds)
{
    // 1,280 notes a bar of 4,410 samples, each part lasting to the next (shorter than the
    // shortest note). Heard as a VST3 host hears it: the first 2,048 events of a block, the
    // rest dropped. In 1,024-sample blocks every part of every ratchet plays; 8,192-sample
    // blocks ask for more events than a host's block carries, so starts are lost (and
    // counted), never a sent note's end, and no end goes out for a start that was lost.
    struct Case
    {
        int blockSize;
        // Both cases cover the same 98,304 samples, 96 x 1,024 and 12 x 8,192, so only the block
        // size differs.
        long long blocks;
        bool everyPart;
    };

    constexpr std::size_t hostCarries = 2048;   // events a VST3 host takes from one block

    // A part starts about every 17.2 samples on each of five rows. That is about 300 starts in a
    // 1,024-sample block, well within 2,048 events even with their ends, but about 2,380 in an
    // 8,192-sample block, too many before any end is counted.
    for (const auto& c : { Case { 1024, 96, true }, Case { 8192, 12, false } })
    {
        SCOPED_TRACE (testing::Message() << c.blockSize << "-sample blocks");
        TestProcessor t (44100.0, c.blockSize);
        t.bpm = 300.0;
        t.numerator = 1;
        t.denominator = 8;

        for (int r = 0; r < PatternSize::numRows; ++r)
        {
            t.set (selectedNumberOfBeats (r), 32.0f);
            for (int b = 1; b <= 32; ++b)
                t.set (ratchet (r, b), 8.0f);
        }

        NoteStreamCheck stream;
        std::size_t largestBlock = 0;
        const auto hear = [&] (long long b, std::vector<MidiEvent> events)
        {
            // Measured before the cut below, so the later limit check judges what the processor
            // sent and not what the cut left.
            largestBlock = std::max (largestBlock, events.size());
            events.resize (std::min (events.size(), hostCarries));
            stream.addBlock (b * c.blockSize, events);
        };

        for (long long b = 0; b < c.blocks; ++b)
            hear (b, t.block (ScriptedPlayHead::playing (b * t.quartersPerBlock(), t.bpm, 1, 8), c.blockSize, b));

        auto stopped = ScriptedPlayHead::playing (c.blocks * t.quartersPerBlock(), t.bpm, 1, 8);
        stopped.setIsPlaying (false);
        hear (c.blocks, t.block (stopped, c.blockSize));
        stream.stopAt (c.blocks * c.blockSize);
        stream.finish();

        // Required of the lossy run too: a lost start may leave a note out, but each note that was
        // heard must still end.
        EXPECT_TRUE (stream.passed()) << stream.report();
        EXPECT_LE (largestBlock, hostCarries);

        const auto dropped = t.processor->getSequencer().getOutput().getNumDropped();
        if (! c.everyPart)
        {
            // Proves that this run really overloaded the block; the exact counts below hold only
            // when nothing is dropped, so it skips them.
            EXPECT_GT (dropped, 0);
            continue;
        }

        // Every part that starts before the stop: 256 a bar on each row's key.
        EXPECT_EQ (dropped, 0);
        // Part k starts at k x 4,410 / 256, so the number starting before the stop is the total
        // divided by that step, rounded up: 98,304 / 4,410 x 256 = 5,706.5, so 5,707 for each row.
        const auto parts = static_cast<long long> (std::ceil (static_cast<double> (c.blocks * c.blockSize) / 4410.0 * 256.0));
        const auto notes = stream.notes();
        // Allows one note either way, since a part next to the stop can fall on either side of it
        // once starts are rounded to samples.
        for (int r = 0; r < PatternSize::numRows; ++r)
            EXPECT_NEAR (std::count_if (notes.begin(), notes.end(), [r] (const PlayedNote& n) { return n.key == 36 + r; }), parts, 1) << "row " << r + 1;
    }
}
