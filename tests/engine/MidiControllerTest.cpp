/*
 * Feeds a MidiController hand-made transports and queued notes, then compares the MIDI events that
 * come out. Positions in the queue are fractions of a bar, while the transport counts quarter
 * notes. In a block, calculatePPQ sets the window first, and applyMidiMessages then writes the
 * entries due in it at their sample offsets. Entries not yet due stay queued for a later window,
 * unless a release or a jump empties the queue.
 */
#include "engine/MidiController.h"
#include "support/MidiEvents.h"

#include <gtest/gtest.h>

namespace
{
    // At 120 BPM and the fixture's 48 kHz a quarter note is 24000 samples, so a 12000-sample block
    // spans 0.5. The default barStart suits the first bar only.
    Transport transport (double ppq, double barStart = 0.0, int numerator = 4, int denominator = 4)
    {
        Transport info;
        info.bpm = 120.0;
        info.numerator = numerator;
        info.denominator = denominator;
        info.ppqPosition = ppq;
        info.ppqBarStart = barStart;
        info.isPlaying = true;
        return info;
    }

    const auto noteOff36 = juce::MidiMessage::noteOff (1, 36, (juce::uint8) 0);
    const auto noteOn36 = juce::MidiMessage::noteOn (1, 36, (juce::uint8) 95);

    struct Scheduler : ::testing::Test
    {
        MidiController midi;
        juce::MidiBuffer buffer;

        void SetUp() override { midi.initialise (48000, 512); }

        // Clearing first means the result holds this delivery alone. A test that needs events
        // already in the buffer calls applyMidiMessages itself.
        std::vector<MidiEvent> flush()
        {
            buffer.clear();
            midi.applyMidiMessages (buffer);
            return eventsOf (buffer);
        }
    };
}

TEST_F (Scheduler, BlockCrossingTheBarLineWrapsTheWindow)
{
    // The block runs from 3.75 to 4.25: the window is cut at the bar's end, 4.0, and the remaining
    // 0.25 wraps into the next bar.
    auto info = transport (3.75);
    EXPECT_FALSE (midi.calculatePPQ (info, 12000));
    EXPECT_FLOAT_EQ (midi.getWindowStart(), 3.75f);
    EXPECT_FLOAT_EQ (midi.getWindowEnd(), 4.0f);
    EXPECT_FLOAT_EQ (midi.getWrappedEnd(), 0.25f);
    EXPECT_FLOAT_EQ (midi.getWindowLength(), 0.5f);
    EXPECT_TRUE (midi.isWrapped());

    // Queued out of time order on purpose. In a 4/4 bar 0.9375 is quarter 3.75, offset 0; 0.96875
    // is 3.875, offset 3000; 0.0 is the next bar line, offset 6000.
    midi.addMidiMessage (noteOff36, 0.0);
    midi.addMidiMessage (noteOn36, 0.96875);
    midi.addMidiMessage (noteOn36, 0.9375);
    midi.addMidiMessage (noteOn36, 0.0625);   // 0.25 quarter notes into the next bar: the window's end

    const std::vector<MidiEvent> expected { noteOnAt (0, 0, 36, 95), noteOnAt (0, 3000, 36, 95), noteOffAt (0, 6000, 36) };
    EXPECT_EQ (flush(), expected);
    EXPECT_EQ (midi.getNumPendingMessages(), 1);

    // The entry at the window's end is due in the next block, whose window starts there.
    info = transport (4.25, 4.0);
    EXPECT_TRUE (midi.calculatePPQ (info, 12000));
    EXPECT_EQ (flush(), std::vector<MidiEvent> { noteOnAt (0, 0, 36, 95) });
}

TEST_F (Scheduler, NewBarFlagComesOnceOnTheBlockAfterTheCrossing)
{
    // 12000-sample blocks are half a quarter note; the bar ends with the eighth block.
    std::vector<bool> flags;
    for (int i = 0; i < 20; ++i)
    {
        auto info = transport (i * 0.5, std::floor (i * 0.5 / 4.0) * 4.0);
        flags.push_back (midi.calculatePPQ (info, 12000));
    }

    // Block 7 covers 3.5 to 4.0 and only touches the bar line, yet that counts as reaching it, so
    // block 8 carries the flag.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (flags[(size_t) i], i == 8 || i == 16) << "block " << i;
}

TEST_F (Scheduler, RunOfCrossingBlocksGivesOneFlagAfterwards)
{
    // A bar shorter than a block: every block crosses; the flag waits for a block inside a bar.
    for (double ppq : { 0.0, 1.0, 2.0 })
    {
        auto info = transport (ppq, ppq, 1, 4);
        EXPECT_FALSE (midi.calculatePPQ (info, 48000));
    }

    auto inside = transport (3.0, 3.0, 4, 4);
    EXPECT_TRUE (midi.calculatePPQ (inside, 512));
    EXPECT_FALSE (midi.calculatePPQ (inside, 512));
}

TEST_F (Scheduler, BarLengthFollowsTheTimeSignature)
{
    // The length is numerator x 4 / denominator, so 7/8 gives 3.5. A denominator of 0 falls back
    // to 4.0.
    const std::tuple<int, int, float> cases[] = { { 4, 4, 4.0f }, { 6, 8, 3.0f }, { 3, 4, 3.0f }, { 7, 8, 3.5f }, { 5, 0, 4.0f } };

    for (const auto& [num, den, length] : cases)
    {
        auto info = transport (0.0, 0.0, num, den);
        midi.calculatePPQ (info, 512);
        EXPECT_FLOAT_EQ (midi.getBarLength(), length) << num << "/" << den;
    }

    // 6/8: bar position 0.5 lies 1.5 quarter notes into the bar.
    auto info = transport (1.5, 0.0, 6, 8);
    midi.calculatePPQ (info, 512);
    EXPECT_TRUE (midi.checkLocation (0.5));
    // 0.49 x 3 is 1.47, just before the window's start at 1.5, which itself is included.
    EXPECT_FALSE (midi.checkLocation (0.49));
}

TEST_F (Scheduler, NothingIsDueBeforeTheFirstBlockOrInAnEmptyWindow)
{
    EXPECT_FALSE (midi.checkLocation (0.0));
    midi.addMidiMessage (noteOn36, 0.0);
    EXPECT_TRUE (flush().empty());

    auto info = transport (0.0);
    midi.calculatePPQ (info, 0);
    EXPECT_FALSE (midi.checkLocation (0.0));
    EXPECT_TRUE (flush().empty());
    EXPECT_EQ (midi.getNumPendingMessages(), 1);
}

TEST_F (Scheduler, UnusableRateOrTempoGivesAnEmptyFiniteWindow)
{
    // NaN needs its own case because every ordered comparison with it is false, so a plain "bpm <=
    // 0" test would let it through.
    for (auto [rate, bpm] : { std::pair { 0, 120.0 }, { -44100, 120.0 }, { 48000, 0.0 }, { 48000, -10.0 }, { 48000, std::nan ("") } })
    {
        midi.initialise (rate, 512);
        auto info = transport (1.0);
        info.bpm = bpm;
        midi.calculatePPQ (info, 512);
        EXPECT_TRUE (std::isfinite (midi.getWindowEnd()));
        EXPECT_EQ (midi.getWindowLength(), 0.0f);
    }
}

TEST_F (Scheduler, EventsAtOneOffsetKeepQueueOrderAfterIncomingEvents)
{
    auto info = transport (0.0);
    midi.calculatePPQ (info, 512);
    // Stands for an event that arrived from the host at the same offset. The note-off must then
    // precede the note-on, or it would end the note just started.
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0);
    midi.addMidiMessage (noteOff36, 0.0);
    midi.addMidiMessage (noteOn36, 0.0);
    midi.applyMidiMessages (buffer);

    const auto events = eventsOf (buffer);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].bytes[0], 0xb0);
    EXPECT_TRUE (events[1].isNoteOff());
    EXPECT_TRUE (events[2].isNoteOn());
}

TEST_F (Scheduler, IdenticalPendingEntriesAreQueuedOnce)
{
    auto info = transport (0.0);
    midi.calculatePPQ (info, 512);

    // Entries differ by message or by position, so each round offers the same three and the count
    // stays at 3.
    for (int i = 0; i < 100; ++i)
    {
        midi.addMidiMessage (noteOff36, 0.5);
        midi.addMidiMessage (noteOn36, 0.5);
        midi.addMidiMessage (noteOff36, 0.75);
    }

    EXPECT_EQ (midi.getNumPendingMessages(), 3);

    // Once delivered, the same entry can be queued again.
    info = transport (2.0);
    // Position 0.5 is quarter 2.0, so two entries leave; the one at 0.75 stays and makes the count
    // 2 below.
    midi.calculatePPQ (info, 512);
    EXPECT_EQ (flush().size(), 2u);
    midi.addMidiMessage (noteOff36, 0.5);
    EXPECT_EQ (midi.getNumPendingMessages(), 2);
}

TEST_F (Scheduler, FullQueueStillDeliversNoteOffs)
{
    auto info = transport (0.0);
    midi.calculatePPQ (info, 512);

    // The tiny steps keep the entries distinct; identical ones would be merged and the queue would
    // not fill.
    for (int i = 0; i < MidiController::queueCapacity; ++i)
        midi.addMidiMessage (noteOn36, 0.5 + i * 1.0e-6);

    midi.addMidiMessage (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 90), 0.9);   // dropped
    midi.addMidiMessage (juce::MidiMessage::noteOff (2, 37, (juce::uint8) 0), 0.9);   // sent at once
    EXPECT_EQ (midi.getNumPendingMessages(), MidiController::queueCapacity);

    // The note-off on channel 2 comes out at offset 0 although its position was 0.9, because no
    // slot was left to hold it.
    EXPECT_EQ (flush(), (std::vector<MidiEvent> { { 0, 0, { 0x81, 37, 0 } } }));
}

TEST_F (Scheduler, ReleasingSendsEachPendingNoteOffOnceAndEmptiesTheQueue)
{
    // Two note-offs for one pitch at different positions are separate entries, but one release is
    // enough. The pending note-on is discarded.
    midi.addMidiMessage (noteOff36, 0.25);
    midi.addMidiMessage (noteOff36, 0.5);
    midi.addMidiMessage (noteOn36, 0.75);
    midi.addMidiMessage (juce::MidiMessage::noteOff (1, 40, (juce::uint8) 0), 0.1);

    midi.releasePendingNotes (buffer);
    EXPECT_EQ (eventsOf (buffer), (std::vector<MidiEvent> { noteOffAt (0, 0, 36), noteOffAt (0, 0, 40) }));
    EXPECT_EQ (midi.getNumPendingMessages(), 0);
}

TEST_F (Scheduler, ReleasingAlsoEndsNotesWhoseNoteOffWasAlreadyDelivered)
{
    // A note-off delivered before its note-on (both due in one block, the off earlier) leaves
    // the note sounding with nothing queued; a stop or a jump must still end it.
    auto info = transport (0.0);
    midi.calculatePPQ (info, 512);
    // 0.001 of the bar is 96 samples, so both entries fall in this 512-sample block, the note-off
    // first.
    midi.addMidiMessage (noteOff36, 0.0);
    midi.addMidiMessage (noteOn36, 0.001);
    flush();
    ASSERT_EQ (midi.getNumPendingMessages(), 0);

    buffer.clear();
    midi.releasePendingNotes (buffer);
    EXPECT_EQ (eventsOf (buffer), (std::vector<MidiEvent> { noteOffAt (0, 0, 36) }));

    // Once ended, a note is not ended again.
    buffer.clear();
    midi.releasePendingNotes (buffer);
    EXPECT_TRUE (eventsOf (buffer).empty());
}

TEST_F (Scheduler, AJumpEndsWhatSoundsAndEmptiesTheQueue)
{
    auto before = transport (3.9, 0.0);
    // 2399 samples end the window one sample short of the bar line. The note-on at quarter 3.904
    // goes out, while the note-off at 3.99996 falls just past the end and is still queued when the
    // jump comes.
    midi.calculatePPQ (before, 2399);
    midi.addMidiMessage (noteOn36, 0.976);
    midi.addMidiMessage (noteOff36, 0.99999);
    flush();

    auto after = transport (0.0, 0.0);
    buffer.clear();
    midi.followJump (buffer);
    EXPECT_EQ (eventsOf (buffer), (std::vector<MidiEvent> { noteOffAt (0, 0, 36) }));
    EXPECT_EQ (midi.getNumPendingMessages(), 0);

    // A jump that reached no bar end brings no new bar.
    EXPECT_FALSE (midi.calculatePPQ (after, 512));
}
