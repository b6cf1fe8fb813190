// The reference schedule against notes worked out by hand, one host habit or pattern feature
// per row: at 120 BPM and 48 kHz a quarter note is 24,000 samples and a 4/4 bar 96,000.

#include "ReferenceSchedule.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // One note of the expected list, which is also the form the schedule's own notes are brought
    // into before comparing. The defaults are those of an ordinary beat in the one-row pattern,
    // velocity 0.75 x 127 = 95.25 giving 95, so a table row gives key and velocity only when they
    // matter.
    struct Expected
    {
        // Samples counted from the start of the script, not song positions, with the end
        // exclusive. After the locate to quarter 8.5 at sample 36,000, quarter 9 is half a quarter
        // later, at 48,000, although it lies at 216,000 on the timeline.
        std::int64_t start, end;
        int key = 36;
        int velocity = 95;

        // Exact in all four fields, with no tolerance, so the table must hold the rounded sample:
        // 96,000 / 3.5 = 27,428.57 is written 27429.
        bool operator== (const Expected& o) const { return start == o.start && end == o.end && key == o.key && velocity == o.velocity; }
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // Expected. Without it a failed comparison would print the notes as raw bytes.
    std::ostream& operator<< (std::ostream& os, const Expected& e)
    {
        return os << "[" << e.start << ", " << e.end << ") key " << e.key << " vel " << e.velocity;
    }

    // Plays from `from` for `samples`, then stops.
    HostScript playing (double from, std::int64_t samples)
    {
        HostScript script;
        // The stopped stretch gives the run a stop that ends whatever still sounds: a note due to
        // last 24,000 samples ends at 12,000 when only 12,000 are played. Its position of 0.0 is
        // not used, because a stopped stretch has none.
        script.stretches = { { true, from, samples }, { false, 0.0, 512 } };
        return script;
    }

    // The pattern function changes a fresh one-row pattern in place, and an empty one keeps the
    // defaults. The script is a function too, so a row can start from playing() and then set
    // tempo, loop or skipped blocks.
    struct Case
    {
        const char* name;
        std::function<void (ReferencePattern&)> pattern;
        std::function<HostScript()> script;
        std::vector<Expected> notes;
    };

    // Indices count from 0 while the case names count from 1, so beat (p, 1) is beat 2, just as
    // barOn[1] is bar 2 of the cycle. The result is a reference, so assigning through it changes
    // the pattern.
    auto& beat (ReferencePattern& p, int b, int row = 0) { return p.rows[(size_t) row].beats[(size_t) b]; }
}

TEST (ReferenceByHand, PlaysTheNotesWorkedOutByHand)
{
    // In the swing rows a step is 24,000 samples. Swing moves a note's start by an eighth of a
    // step and its end by a whole step, each times the swing. At -0.45 beat 2 starts at 24,000 -
    // 1,350 = 22,650 and ends at 33,600 - 10,800 = 22,800. At -0.46 beat 4 starts at 70,620 but
    // would end at 70,560, before its start, so it gets the shortest length, 48. At +1 beat 2
    // would end at 57,600 and is cut at beat 3, 48,000.
    const Case cases[] = {
        { "4 beats, length 0.4: each note 0.1 bar long", [] (ReferencePattern&) {}, [] { return playing (0.0, 96000); },
          { { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 } } },
        { "swing +1 on beat 2: later by an eighth of a step, ended by beat 3",
          [] (ReferencePattern& p) { beat (p, 1).swing = 1.0f; }, [] { return playing (0.0, 96000); },
          { { 0, 9600 }, { 27000, 48000 }, { 48000, 57600 }, { 72000, 81600 } } },
        { "swing -1 on beat 1: at the end of its own bar; its end moves a whole step earlier, so the note is the shortest",
          [] (ReferencePattern& p) { beat (p, 0).swing = -1.0f; }, [] { return playing (0.0, 192000); },
          { { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 }, { 93000, 93048 },
            { 120000, 129600 }, { 144000, 153600 }, { 168000, 177600 }, { 189000, 189048 } } },
        { "1.5 beats of length 1, swing +1 on beat 1: the note runs on to beat 2 (not wrapped into the bar)",
          [] (ReferencePattern& p) { p.rows[0].beatsPerBar = 1.5; p.rows[0].length = 1.0f; beat (p, 0).swing = 1.0f; },
          [] { return playing (0.0, 96000); },
          { { 8000, 64000 }, { 64000, 96000 } } },
        { "swing -0.45 and -0.46 on beats 2 and 4 of length 0.4: 150 samples, and the shortest note",
          [] (ReferencePattern& p) { beat (p, 1).swing = -0.45f; beat (p, 3).swing = -0.46f; },
          [] { return playing (0.0, 96000); },
          { { 0, 9600 }, { 22650, 22800 }, { 48000, 57600 }, { 70620, 70668 } } },
        { "swing -1 on beat 1 of a 2-bar cycle with bar 2 off: silent in bar 2, ending nothing",
          [] (ReferencePattern& p) { beat (p, 0).swing = -1.0f; beat (p, 0).barsToRepeatOver = 2; beat (p, 0).barOn[1] = false; },
          [] { return playing (0.0, 192000); },
          { { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 }, { 93000, 93048 },
            { 120000, 129600 }, { 144000, 153600 }, { 168000, 177600 } } },
        { "1 beat per bar, length 1: each note a whole bar",
          [] (ReferencePattern& p) { p.rows[0].beatsPerBar = 1.0f; p.rows[0].length = 1.0f; }, [] { return playing (0.0, 192000); },
          { { 0, 96000 }, { 96000, 192000 } } },
        { "32 beats, length 1: each note up to the next",
          [] (ReferencePattern& p) { p.rows[0].beatsPerBar = 32.0f; p.rows[0].length = 1.0f; }, [] { return playing (0.0, 12000); },
          { { 0, 3000 }, { 3000, 6000 }, { 6000, 9000 }, { 9000, 12000 } } },
        { "3.5 beats: the half beat's note ends at the bar line",
          [] (ReferencePattern& p) { p.rows[0].beatsPerBar = 3.5f; p.rows[0].length = 1.0f; }, [] { return playing (0.0, 96000); },
          { { 0, 27429 }, { 27429, 54857 }, { 54857, 82286 }, { 82286, 96000 } } },
        { "length 0: notes of 1 ms",
          [] (ReferencePattern& p) { p.rows[0].length = 0.0f; }, [] { return playing (0.0, 48000); },
          { { 0, 48 }, { 24000, 24048 } } },
        { "ratchet 8 with swing +1 on beat 1: seven parts, none on beat 2",
          [] (ReferencePattern& p) { beat (p, 0).swing = 1.0f; beat (p, 0).ratchet = 8; }, [] { return playing (0.0, 30000); },
          { { 3000, 4200 }, { 6000, 7200 }, { 9000, 10200 }, { 12000, 13200 }, { 15000, 16200 }, { 18000, 19200 }, { 21000, 22200 },
            { 24000, 30000 } } },
        { "velocity: bar velocity 0.5 x 0.75 x 127 = 47.625 -> 48; 0.5 x 127 = 63.5 -> 64 (halves to even)",
          [] (ReferencePattern& p) { beat (p, 0).barVelocity[0] = 0.5f; beat (p, 1).velocity = 0.5f; }, [] { return playing (0.0, 48000); },
          { { 0, 9600, 36, 48 }, { 24000, 33600, 36, 64 } } },
        { "two rows on one key: one note at a shared start, each later note-on ends the one sounding",
          [] (ReferencePattern& p) { p.rows[1].on = true; p.rows[1].note = 36; p.rows[1].beatsPerBar = 2.0f; p.rows[1].length = 1.0f;
                                     // Only this beat has full velocity, so the 127 expected at
                                     // sample 0 is row 2's, where row 1 would give 95. Row 2's
                                     // beats last half a bar, 48,000 samples, yet row 1's beats 2
                                     // and 4 cut them at 24,000 and 72,000.
                                     p.rows[1].beats[0].velocity = 1.0f; },
          [] { return playing (0.0, 96000); },
          { { 0, 24000, 36, 127 }, { 24000, 33600 }, { 48000, 72000 }, { 72000, 81600 } } },
        { "a stop ends the sounding note",
          [] (ReferencePattern& p) { p.rows[0].length = 1.0f; }, [] { return playing (0.0, 12000); },
          { { 0, 12000 } } },
        { "tempo 120 -> 60 at bar 2: its beats two quarters of 24,000 samples apart... 48,000",
          [] (ReferencePattern&) {}, [] { auto s = playing (0.0, 288000); s.tempo.steps = { { 4.0, 60.0 } }; return s; },
          { { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 },
            { 96000, 115200 }, { 144000, 163200 }, { 192000, 211200 }, { 240000, 259200 } } },
        { "a ramp from 120 to 240 BPM over bar 1, linear in quarters: 2 ln (bpm / 120) seconds from its start",
          [] (ReferencePattern&) {},
          [] { auto s = playing (0.0, 66542); s.tempo.steps = { { 0.0, 120.0, true }, { 4.0, 240.0 } }; return s; },
          { { 0, 9150 }, { 21422, 28810 }, { 38925, 45120 }, { 53723, 59058 } } },
        { "meter 4/4 -> 3/4 at bar 2: four beats of 0.75 quarter",
          [] (ReferencePattern&) {}, [] { auto s = playing (0.0, 168000); s.meter.changeAt (1, 3, 4); return s; },
          { { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 },
            { 96000, 103200 }, { 114000, 121200 }, { 132000, 139200 }, { 150000, 157200 } } },
        { "a loop of one bar: the cycle goes on, no note cut",
          [] (ReferencePattern& p) { p.rows[0].length = 1.0f; beat (p, 1).barsToRepeatOver = 2; beat (p, 1).barOn[1] = false; },
          [] { auto s = playing (0.0, 192000); s.loop = { true, 0.0, 4.0, true }; return s; },
          { { 0, 24000 }, { 24000, 48000 }, { 48000, 72000 }, { 72000, 96000 },
            { 96000, 120000 }, { 144000, 168000 }, { 168000, 192000 } } },
        { "a locate into the middle of bar 3: the sounding note ends there",
          [] (ReferencePattern& p) { p.rows[0].length = 1.0f; },
          [] { HostScript s; s.stretches = { { true, 0.0, 36000 }, { true, 8.5, 60000 }, { false, 0.0, 512 } }; return s; },
          { { 0, 24000 }, { 24000, 36000 }, { 48000, 72000 }, { 72000, 96000 } } },
        { "missed cycles (blocks of 10,000, the 2nd and 5th never processed): notes due in them start after them",
          [] (ReferencePattern& p) { p.rows[0].length = 0.8f; },
          [] { auto s = playing (0.0, 96000); s.blockSizes = { 10000 }; s.skippedBlocks = { 1, 4 }; return s; },
          { { 0, 20000 }, { 24000, 50000 }, { 50000, 67200 }, { 72000, 91200 } } },
        { "a missed cycle holding a whole note: not heard",
          [] (ReferencePattern&) {},
          [] { auto s = playing (0.0, 48000); s.blockSizes = { 12000 }; s.skippedBlocks = { 2 }; return s; },
          { { 0, 9600 } } },
        { "a count-in from quarter -4: bar -1 plays as bar 1 of the run",
          [] (ReferencePattern& p) { beat (p, 0).barsToRepeatOver = 2; beat (p, 0).barOn[1] = false; },
          [] { return playing (-4.0, 192000); },
          { { 0, 9600 }, { 24000, 33600 }, { 48000, 57600 }, { 72000, 81600 },
            { 120000, 129600 }, { 144000, 153600 }, { 168000, 177600 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built anew for each case, so one case's changes can't reach the next.
        auto pattern = ReferencePattern::oneRow();
        c.pattern (pattern);

        std::vector<Expected> got;
        for (const auto& note : referenceSchedule (pattern, c.script()))
            got.push_back ({ note.start, note.end, note.key, note.velocity });

        // Compares the whole lists, so a missing note, an extra one or another order fails as
        // well. As an EXPECT it lets the remaining cases run, and the trace above names the one
        // that failed.
        EXPECT_EQ (got, c.notes);
    }
}

TEST (ReferenceByHand, ShortestNoteIsOneMillisecond)
{
    EXPECT_EQ (shortestNote (44100.0), 44);
    EXPECT_EQ (shortestNote (48000.0), 48);
    EXPECT_EQ (shortestNote (192000.0), 192);
    // A millisecond is only half a sample here. The result must still be 1, or a shortest note
    // would end on the sample it starts on.
    EXPECT_EQ (shortestNote (500.0), 1);
}
