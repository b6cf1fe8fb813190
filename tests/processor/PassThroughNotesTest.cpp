// Notes coming in on a key a row also plays: what passes through and the row's notes are one
// stream per channel and key. Each case plays row 1 alone (key 36 on channel 1: a note at each
// beat, 24,000 samples apart, lasting 9,600) with notes sent in, stops, and lists every event
// the output must hold.

#include "support/NoteStreamCheck.h"
#include "support/TestProcessor.h"

#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace ParameterIds;

namespace
{
    constexpr int blockSize = 512;
    // 0.75 * 127 is 95.25, sent as 95.
    constexpr int rowVelocity = 95;   // the beat's default velocity, 0.75

    struct Heard
    {
        long long sample;
        std::vector<int> bytes;

        // Events match only when both time and every byte agree, so a note-off is distinct from a
        // note-on with velocity 0, and release velocities count too.
        bool operator== (const Heard& o) const { return sample == o.sample && bytes == o.bytes; }
    };

    // Lets GoogleTest print readable events when the lists differ. The bytes are ints and come out
    // in decimal, so 0x90 reads 144.
    std::ostream& operator<< (std::ostream& os, const Heard& h)
    {
        os << "sample " << h.sample << ":";
        for (auto b : h.bytes)
            os << " " << b;
        return os;
    }

    Heard on (long long sample, int key, int velocity, int channel = 1) { return { sample, { 0x90 + channel - 1, key, velocity } }; }
    // The default velocity 0 is that of the note-offs the processor makes itself. A release passed
    // through keeps its own velocity, 64 in these cases, which tells the two apart in the expected
    // lists.
    Heard off (long long sample, int key, int velocity = 0, int channel = 1) { return { sample, { 0x80 + channel - 1, key, velocity } }; }

    struct Case
    {
        const char* name;
        std::vector<Heard> sentIn;     // at samples from the start
        // Must be a multiple of blockSize, since the transport changes only between blocks: 30208
        // is 59 * 512.
        long long stopAt;              // the first sample of the stopped block (a block's start)
        std::vector<Heard> expected;   // every event of the output
        std::function<void (TestProcessor&, long long block)> beforeBlock = {};
    };

    // GoogleTest finds this by argument lookup and shows the description in place of the struct's
    // raw bytes.
    void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

    // The row's second note starts at 24000 and would last to 33600, so the stop at 30208 cuts it
    // short. A retrigger is a note-off and a note-on at one sample, in that order. A release goes
    // out only when nothing else holds the key: in the first case the one at 5000 is swallowed,
    // because the row holds on until 9600.
    const Case cases[] = {
        { "a key played in while the row sounds it, released before the row's end: one note, retriggered, to the row's end",
          { on (2000, 36, 100), off (5000, 36, 64) }, 30208,
          { on (0, 36, rowVelocity), off (2000, 36), on (2000, 36, 100), off (9600, 36), on (24000, 36, rowVelocity), off (30208, 36) } },

        { "a key played in while the row sounds it, released after the row's end: the row's end waits for the release",
          { on (2000, 36, 100), off (12000, 36, 64) }, 30208,
          { on (0, 36, rowVelocity), off (2000, 36), on (2000, 36, 100), off (12000, 36, 64), on (24000, 36, rowVelocity), off (30208, 36) } },

        { "a key held in when the row's note starts: the row retriggers it and ends it after the release",
          { on (20000, 36, 100), off (26000, 36, 64) }, 30208,
          { on (0, 36, rowVelocity), off (9600, 36), on (20000, 36, 100), off (24000, 36), on (24000, 36, rowVelocity), off (30208, 36) } },

        { "note-offs sent in for keys nobody holds are dropped",
          { off (12000, 36, 64), off (12000, 40, 64), on (13000, 40, 0) }, 30208,
          { on (0, 36, rowVelocity), off (9600, 36), on (24000, 36, rowVelocity), off (30208, 36) } },

        { "a stop with the host's note-offs for the keys that sounded: one note-off per key",
          { off (30208, 36, 64), off (30208, 37, 64) }, 30208,
          { on (0, 36, rowVelocity), off (9600, 36), on (24000, 36, rowVelocity), off (30208, 36) } },

        { "two notes in on one key: the second retriggers it, the first release holds, the last ends it",
          { on (12000, 36, 100), on (13000, 36, 90), off (14000, 36, 64), on (15000, 36, 0) }, 30208,
          { on (0, 36, rowVelocity), off (9600, 36), on (12000, 36, 100), off (13000, 36), on (13000, 36, 90), on (15000, 36, 0),
            on (24000, 36, rowVelocity), off (30208, 36) } },

        { "a key held in across the stop sounds on after the rows' end",
          { on (25000, 36, 100) }, 30208,
          { on (0, 36, rowVelocity), off (9600, 36), on (24000, 36, rowVelocity), off (25000, 36), on (25000, 36, 100) } },

        { "a key pressed before transposition made it a control key: its release passes and ends what it began",
          { on (2000, 36, 100), off (5000, 36, 64) }, 30208,
          { on (0, 36, rowVelocity), off (2000, 36), on (2000, 36, 100), off (9600, 36), on (24000, 36, rowVelocity), off (30208, 36) },
          [] (TestProcessor& t, long long block)
          {
              // Block 8 starts at sample 4096, after the press at 2000 and before the release at
              // 5000, so the key changes its role while held.
              if (block == 4096 / blockSize)
                  t.set (inputTranspose, 1.0f);
          } },

        { "all notes off sent in: the key played in holds no more, and the row's end goes out",
          { on (2000, 36, 100), { 3000, { 0xb0, 123, 0 } } }, 30208,
          { on (0, 36, rowVelocity), off (2000, 36), on (2000, 36, 100), { 3000, { 0xb0, 123, 0 } }, off (9600, 36),
            on (24000, 36, rowVelocity), off (30208, 36) } },

        { "the same key on another channel passes through untouched",
          { on (2000, 36, 100, 2), off (5000, 36, 64, 2) }, 30208,
          { on (0, 36, rowVelocity), on (2000, 36, 100, 2), off (5000, 36, 64, 2), off (9600, 36), on (24000, 36, rowVelocity),
            off (30208, 36) } },
    };

    class PassThroughNotes : public testing::TestWithParam<Case>
    {
    };
}

TEST_P (PassThroughNotes, NotesInAndTheRowsNotesAreOneStream)
{
    const auto& c = GetParam();
    TestProcessor t (48000.0, blockSize);
    // IDs count rows from 0, so starting at 1 leaves only the first row playing, the one the cases
    // call row 1.
    for (int r = 1; r < PatternSize::numRows; ++r)
        t.set (rhythmOnOff (r), 0.0f);

    std::vector<Heard> heard;
    NoteStreamCheck stream;
    // One block beyond the stop, so the note-offs due at stopAt are heard: 30208 / 512 + 1 = 60
    // blocks, the last starting at 30208.
    const auto blocks = c.stopAt / blockSize + 1;

    for (long long b = 0; b < blocks; ++b)
    {
        const auto start = b * blockSize;
        // An empty std::function tests false, and calling it would throw; most cases leave it
        // empty.
        if (c.beforeBlock)
            c.beforeBlock (t, b);

        juce::MidiBuffer input;
        // The window includes its start but not its end, so each event enters exactly one block.
        // Sample 2000 goes to block 3, at offset 2000 - 1536 = 464.
        for (const auto& e : c.sentIn)
            if (e.sample >= start && e.sample < start + blockSize)
                input.addEvent (juce::MidiMessage (e.bytes[0], e.bytes[1], e.bytes[2]), (int) (e.sample - start));

        // The position is in quarter notes, each 24000 samples long at 48 kHz and 120 BPM.
        auto position = ScriptedPlayHead::playing (static_cast<double> (start) / 24000.0);
        position.setIsPlaying (start < c.stopAt);

        for (const auto& e : t.block (position, blockSize, b, input))
        {
            // Offsets count from the block's start, so adding it puts events of all blocks on the
            // one timeline the cases use.
            heard.push_back ({ start + e.offset, e.bytes });
            stream.add (start + e.offset, e.bytes);
        }
    }

    stream.finish();
    EXPECT_TRUE (stream.passed()) << stream.report();
    // Compares the whole list in order, so an extra event fails just as a missing one does.
    EXPECT_EQ (heard, c.expected);
}

// Test names may hold only letters, digits and underscores, so the cases are numbered here and
// their descriptions come from PrintTo.
INSTANTIATE_TEST_SUITE_P (Cases, PassThroughNotes, testing::ValuesIn (cases),
                          [] (const testing::TestParamInfo<Case>& param) { return "case" + std::to_string (param.index); });
