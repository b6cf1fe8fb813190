/*
 * Feeds hand-built MIDI blocks to ControlKeys and checks the events that process() returns and the
 * messages it leaves in the buffer, which it edits in place. Small helpers turn timed messages
 * into a juce::MidiBuffer and the returned events into a line of text, so that a scenario reads as
 * keys in and words out. A ControlKeys object is prepared once and then given its blocks in order,
 * because held keys, the running state and the transposition carry over from block to block.
 * Crowded random blocks and a small reserve of room cover what happens when a block holds more
 * than fits.
 */
#include "engine/ControlKeys.h"
#include "support/MidiEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{
    using Mode = ControlKeys::Mode;
    using Settings = ControlKeys::Settings;

    // The defaults make every note a control key: channel 0 accepts any channel, 1 to 16 just that
    // one, and the range 0 to 127 is the whole keyboard. A transposition is the note minus the
    // root, so with root 60 key 67 gives +7 and key 55 gives -5.
    Settings settings (Mode mode, bool transpose = false, int channel = 0, int low = 0, int high = 127, int root = 60)
    {
        Settings s;
        s.mode = mode;
        s.transpose = transpose;
        s.channel = channel;
        s.lowNote = low;
        s.highNote = high;
        s.rootNote = root;
        return s;
    }

    // A message with its sample offset from the start of the block it is played in, not from the
    // start of the scenario.
    struct Timed
    {
        int offset;
        juce::MidiMessage message;
    };

    // The cast picks the JUCE overload that takes velocities of 0 to 127; the float overload would
    // read them as 0.0 to 1.0. Velocity 0 still builds a note-on status byte, which MIDI treats as
    // a release, and the scenarios use this for their velocity-0 releases.
    Timed on (int offset, int note, int channel = 1, int velocity = 100)
    {
        return { offset, juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity) };
    }

    Timed off (int offset, int note, int channel = 1)
    {
        return { offset, juce::MidiMessage::noteOff (channel, note, (juce::uint8) 64) };
    }

    // addEvent sorts by offset and puts a message after those already at the same sample, so
    // messages that share an offset keep their order in the list.
    juce::MidiBuffer bufferOf (const std::vector<Timed>& messages)
    {
        juce::MidiBuffer buffer;
        for (const auto& m : messages)
            buffer.addEvent (m.message, m.offset);
        return buffer;
    }

    // "start@17", "stop@301", "transpose+4@9": one word per event, in list order.
    std::string textOf (const ControlKeys::Events& events)
    {
        std::string text;
        for (const auto& e : events)
        {
            if (! text.empty())
                text += ' ';

            switch (e.kind)
            {
                case ControlKeys::Event::Kind::start: text += "start"; break;
                case ControlKeys::Event::Kind::stop: text += "stop"; break;
                case ControlKeys::Event::Kind::transpose:
                    // to_string writes the minus sign itself, so a sign is added just for zero and
                    // above: 4 becomes "transpose+4", -3 becomes "transpose-3" and a return to the
                    // root reads "transpose+0".
                    text += "transpose" + std::string (e.transposition >= 0 ? "+" : "") + std::to_string (e.transposition);
                    break;
            }

            text += "@" + std::to_string (e.sampleOffset);
        }
        return text;
    }

    // One process() call. The settings belong to the block and not to the scenario, so a scenario
    // can switch mode, range or root between two blocks while keys are held.
    struct Block
    {
        std::vector<Timed> keys;
        std::string expected;   // the block's events as textOf writes them
        Settings settings;
    };

    // Blocks played in order through one ControlKeys; a later block's expected text depends on the
    // keys that the earlier ones left held.
    struct Scenario
    {
        const char* what;
        std::vector<Block> blocks;
    };

    const auto gate = settings (Mode::gate);
    const auto latch = settings (Mode::latch);
    // With the mode off but transposition on, the keys still act as control keys: they report
    // transpositions and never a start or stop.
    const auto transposeOnly = settings (Mode::off, true);
    const auto gateTransposing = settings (Mode::gate, true);
}

TEST (ControlKeys, ScenariosReportTheirEventsAtTheKeysSamples)
{
    // The fall-back row as an example: 64 gives +4 and 57 gives -3; releasing 57 at 9 leaves 64 as
    // the newest held key, so +4 is reported again. Releasing 64 at 12 reports nothing and +4
    // stays, which is why key 60 in the next block has a change to report, +0. Changes caused by
    // new settings come at offset 0, ahead of the block's keys: with 65 held, moving the root from
    // 60 to 58 turns +5 into +7.
    const Scenario scenarios[] = {
        { "gate: start at the press, stop at the release, inside one block",
          { { { on (17, 60), off (301, 60) }, "start@17 stop@301", gate } } },
        { "gate: a key held across block boundaries",
          { { { on (63, 60) }, "start@63", gate },
            { {}, "", gate },
            { { off (1, 60) }, "stop@1", gate } } },
        { "gate: legato keys never restart; the last release stops",
          { { { on (5, 60), on (9, 62), off (20, 60), on (21, 64), off (33, 62) }, "start@5", gate },
            { { off (7, 64) }, "stop@7", gate } } },
        { "gate: a stop and a start in the same block",
          { { { on (3, 60), off (10, 60), on (11, 61), off (99, 61) }, "start@3 stop@10 start@11 stop@99", gate } } },
        { "latch: press starts, release does nothing, the next press stops",
          { { { on (11, 60), off (40, 60) }, "start@11", latch },
            { { on (7, 65) }, "stop@7", latch },
            { { off (2, 65), on (3, 60) }, "start@3", latch } } },
        { "latch: keys pressed while one is held neither start nor stop",
          { { { on (11, 60), on (12, 62), off (13, 60), on (14, 64) }, "start@11", latch },
            { { off (5, 62), off (6, 64) }, "", latch },
            { { on (9, 70), on (10, 71) }, "stop@9", latch } } },
        { "transpose: up, down, fall back to the newest held key, then it stays",
          { { { on (2, 64), on (5, 57), off (9, 57), off (12, 64) }, "transpose+4@2 transpose-3@5 transpose+4@9", transposeOnly },
            { { on (1, 60), off (4, 60) }, "transpose+0@1", transposeOnly } } },
        { "transpose: releasing a key that is not the newest changes nothing",
          { { { on (2, 62), on (3, 67), on (4, 65), off (5, 67), off (6, 65) }, "transpose+2@2 transpose+7@3 transpose+5@4 transpose+2@6", transposeOnly } } },
        { "transpose: the same key again reports nothing",
          { { { on (2, 65), off (3, 65), on (8, 65) }, "transpose+5@2", transposeOnly } } },
        { "gate with transpose: the transposition comes before the start",
          { { { on (10, 67) }, "transpose+7@10 start@10", gateTransposing },
            { { on (3, 55), off (4, 67), off (5, 55) }, "transpose-5@3 stop@5", gateTransposing } } },
        { "latch with transpose: the stopping key transposes too",
          { { { on (10, 62), off (11, 62) }, "transpose+2@10 start@10", settings (Mode::latch, true) },
            { { on (20, 48) }, "transpose-12@20 stop@20", settings (Mode::latch, true) } } },
        { "transpose against another root",
          { { { on (1, 48) }, "transpose+12@1", settings (Mode::off, true, 0, 0, 127, 36) } } },
        { "a note-on with velocity 0 is a release",
          { { { on (4, 60), on (8, 60, 1, 0) }, "start@4 stop@8", gate } } },
        { "a release of a key that is not held changes nothing",
          { { { off (4, 60), on (6, 61), off (7, 62), off (9, 61) }, "start@6 stop@9", gate } } },
        { "keys outside the range and on other channels are no control keys",
          { { { on (1, 60), on (3, 47), on (4, 48), off (5, 48) }, "start@4 stop@5", settings (Mode::gate, false, 0, 48, 59) },
            { { on (1, 60, 1), on (2, 60, 3), off (3, 60, 3) }, "start@2 stop@3", settings (Mode::gate, false, 3) } } },
        { "a key range given high to low is the same range",
          { { { on (1, 60), on (2, 50), off (3, 50) }, "start@2 stop@3", settings (Mode::gate, false, 0, 59, 48) } } },
        { "the mode switched off while running stops at offset 0",
          { { { on (30, 60) }, "start@30", latch },
            { { off (9, 60) }, "stop@0", settings (Mode::off) } } },
        { "latch switched to gate with no key held stops; with a key held it runs on",
          { { { on (30, 60), off (31, 60) }, "start@30", latch },
            { {}, "stop@0", gate },
            { { on (5, 60) }, "start@5", latch },
            { {}, "", gate },
            { { off (8, 60) }, "stop@8", gate } } },
        { "transposition switched off reports 0; switched on with a key held takes it",
          { { { on (5, 65) }, "transpose+5@5", transposeOnly },
            { {}, "transpose+0@0", settings (Mode::gate) },
            { {}, "transpose+5@0", gateTransposing },
            { {}, "transpose+7@0", settings (Mode::gate, true, 0, 0, 127, 58) } } },
        { "a held key's release is taken after its key leaves the range",
          { { { on (5, 60) }, "start@5", gate },
            { { off (6, 60) }, "stop@6", settings (Mode::gate, false, 0, 70, 80) } } },
        { "gate does not start from a key already held when it is switched on",
          { { { on (5, 60) }, "", transposeOnly },
            { {}, "", gateTransposing },
            { { on (7, 62) }, "transpose+2@7", gateTransposing },
            { { off (1, 60), off (2, 62) }, "", gateTransposing },
            { { on (3, 64) }, "transpose+4@3 start@3", gateTransposing } } },
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.what);
        // A new object for each scenario, so no held key or running state leaks from one row into
        // the next.
        ControlKeys keys;
        keys.prepare();
        int index = 0;

        for (const auto& block : scenario.blocks)
        {
            auto midi = bufferOf (block.keys);
            EXPECT_EQ (textOf (keys.process (midi, block.settings)), block.expected) << "block " << index++;
        }
    }
}

namespace
{
    // Plays one block and returns what passed through.
    std::vector<MidiEvent> passedThrough (ControlKeys& keys, juce::MidiBuffer midi, const Settings& s)
    {
        // The buffer is taken by value, so process() strips the control keys from a copy and the
        // caller can still use its own. The returned events are dropped here; callers look at the
        // state through isRunning() and getTransposition().
        keys.process (midi, s);
        return eventsOf (midi);
    }

    juce::MidiMessage sysEx()
    {
        // The body alone: createSysExMessage adds the start and end bytes around it.
        const juce::uint8 body[] = { 0x7e, 0x7f, 0x09, 0x01 };
        return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
    }
}

TEST (ControlKeys, EverythingElsePassesThroughInOrderAtItsSample)
{
    // Control keys: channel 1, keys 48 to 72.
    const auto s = settings (Mode::gate, true, 1, 48, 72);
    // Several of these miss being a control key by one property: note 80 is on the right channel
    // but above 72, note 60 on channel 2 is in the range but on the wrong channel, and the
    // aftertouch names key 60 on channel 1 but is neither a press nor a release.
    const std::vector<Timed> others = {
        { 0, sysEx() },
        { 0, juce::MidiMessage::controllerEvent (1, 64, 127) },
        { 0, juce::MidiMessage::pitchWheel (1, 9000) },
        { 5, juce::MidiMessage::noteOn (1, 80, (juce::uint8) 90) },
        { 5, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90) },
        { 5, juce::MidiMessage::aftertouchChange (1, 60, 33) },
        { 7, juce::MidiMessage::programChange (1, 5) },
        { 7, juce::MidiMessage::channelPressureChange (1, 20) },
        { 9, juce::MidiMessage::noteOff (2, 60, (juce::uint8) 0) },
        { 9, juce::MidiMessage::noteOff (1, 80, (juce::uint8) 0) },
        { 300, juce::MidiMessage::controllerEvent (16, 1, 5) },
    };
    // Traced through: 60 starts with transposition 0, 62 moves it to +2, and releasing 62 at 9
    // lets go of the last key and stops. Key 48 at 300 starts again at 48 - 60 = -12, the state
    // checked at the end.
    const std::vector<Timed> controls = { on (0, 60), on (5, 62), off (7, 60), off (9, 62), on (300, 48) };

    // The control keys interleaved with the rest at the same samples, before and after.
    juce::MidiBuffer mixed;
    size_t c = 0;
    for (const auto& other : others)
    {
        // With <= a control key goes in ahead of the other message at its sample: the press of 60
        // at 0 comes before the SysEx at 0. Taking it out must not disturb the order of the three
        // messages that share that sample.
        while (c < controls.size() && controls[c].offset <= other.offset)
            mixed.addEvent (controls[c].message, controls[c].offset), ++c;
        mixed.addEvent (other.message, other.offset);
    }
    while (c < controls.size())
        mixed.addEvent (controls[c].message, controls[c].offset), ++c;

    ControlKeys keys;
    keys.prepare();
    EXPECT_EQ (passedThrough (keys, mixed, s), eventsOf (bufferOf (others)));
    EXPECT_TRUE (keys.isRunning());
    EXPECT_EQ (keys.getTransposition(), -12);
}

TEST (ControlKeys, WithTheModeAndTranspositionOffEverythingPassesThrough)
{
    const auto incoming = bufferOf ({ on (0, 60), { 3, sysEx() }, off (9, 60), on (10, 61, 16) });
    ControlKeys keys;
    keys.prepare();
    // process() works on a copy, so that the untouched block is still there to compare with.
    auto midi = incoming;
    EXPECT_TRUE (keys.process (midi, settings (Mode::off)).isEmpty());
    EXPECT_EQ (eventsOf (midi), eventsOf (incoming));
    EXPECT_FALSE (keys.isRunning());
}

TEST (ControlKeys, IncompleteAndMalformedMessagesPassThroughUntouched)
{
    // A note-on cut short, data bytes with the top bit set, SysEx. (Running-status data
    // without a status byte never reaches a block: the buffer refuses to hold it.)
    juce::MidiBuffer incoming;
    const juce::uint8 shortNoteOn[] = { 0x90, 60 };
    const juce::uint8 runningStatus[] = { 62, 100 };
    // 0xc0 is 192 and the 0x90 in the note place below is 144, both above the 127 that a MIDI data
    // byte can hold.
    const juce::uint8 wideVelocity[] = { 0x90, 60, 0xc0 };
    const juce::uint8 wideNote[] = { 0x80, 0x90, 0 };
    incoming.addEvent (shortNoteOn, 2, 1);
    incoming.addEvent (runningStatus, 2, 2);
    incoming.addEvent (wideVelocity, 3, 3);
    incoming.addEvent (wideNote, 3, 4);
    incoming.addEvent (sysEx(), 5);
    // Five messages went in and four are held, since the one without a status byte was refused.
    // The comparison below therefore covers four messages.
    ASSERT_EQ (incoming.getNumEvents(), 4);

    ControlKeys keys;
    keys.prepare();
    auto midi = incoming;
    // Gate and transposition are both on, so a broken note-on taken for a key would show up as an
    // event, and a message wrongly removed would show up in the comparison that follows.
    EXPECT_TRUE (keys.process (midi, gateTransposing).isEmpty());
    EXPECT_EQ (eventsOf (midi), eventsOf (incoming));
}

TEST (ControlKeys, KeysOnEveryChannel)
{
    // The offset carries the channel: presses fall on samples 1 to 16 and releases on 21 to 36, so
    // an expected offset tells which channel caused the event.
    std::vector<Timed> presses, releases;
    for (int channel = 1; channel <= 16; ++channel)
    {
        presses.push_back (on (channel, 60, channel));
        releases.push_back (off (20 + channel, 60, channel));
    }

    // Any channel: all sixteen are held keys; the last release stops.
    {
        // The same note on sixteen channels counts as sixteen held keys. The first press starts at
        // 1, the releases at 21 to 35 change nothing, and the one on channel 16 stops at 36.
        ControlKeys keys;
        keys.prepare();
        juce::MidiBuffer midi = bufferOf (presses);
        EXPECT_EQ (textOf (keys.process (midi, gate)), "start@1");
        EXPECT_TRUE (midi.isEmpty());
        midi = bufferOf (releases);
        EXPECT_EQ (textOf (keys.process (midi, gate)), "stop@36");
        EXPECT_TRUE (midi.isEmpty());
    }

    // Channel 9 only: the other fifteen pass through, presses and releases alike.
    {
        ControlKeys keys;
        keys.prepare();
        // Channel 9 is released at 20 + 9 = 29, and the fifteen releases of the other channels
        // stay in the buffer.
        const auto only9 = settings (Mode::gate, false, 9);
        std::vector<Timed> others;
        for (const auto& m : presses)
            if (m.message.getChannel() != 9)
                others.push_back (m);

        EXPECT_EQ (passedThrough (keys, bufferOf (presses), only9), eventsOf (bufferOf (others)));
        EXPECT_TRUE (keys.isRunning());
        auto midi = bufferOf (releases);
        EXPECT_EQ (textOf (keys.process (midi, only9)), "stop@29");
        EXPECT_EQ (midi.getNumEvents(), 15);
    }
}

TEST (ControlKeys, AThousandKeysInOneBlockKeepTheFinalStateAndItsLastStop)
{
    // Random presses and releases (velocity-0 note-ons among them) on four channels and a
    // few keys, between controller messages, some blocks ending with every key released. The same messages one per block give the full
    // event sequence; the crowded block must list its start as it happened and end in the
    // same state, with the last start or stop and the last transposition at their samples.
    int summarisedStops = 0;

    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        std::mt19937 random (seed);
        // Even seeds play in gate mode and odd ones in latch, with transposition on throughout, so
        // both kinds of event compete for room in the list.
        const auto s = settings (seed % 2 == 0 ? Mode::gate : Mode::latch, true);
        std::vector<Timed> messages;

        for (int i = 0; i < 1000; ++i)
        {
            // Four samples apart, the messages run from 0 to 3996, each on a sample of its own.
            // The closing releases at 4058 to 4062 therefore come after them all.
            const auto offset = i * 4;
            const auto note = 58 + (int) (random() % 5);
            const auto channel = 1 + (int) (random() % 4);

            switch (random() % 4)
            {
                case 0: messages.push_back (on (offset, note, channel)); break;
                case 1: messages.push_back (off (offset, note, channel)); break;
                case 2: messages.push_back (on (offset, note, channel, 0)); break;
                default: messages.push_back ({ offset, juce::MidiMessage::controllerEvent (channel, 1, i % 128) }); break;
            }
        }

        // Every fourth block (gate) ends with every key released.
        for (int note = 58; seed % 4 == 0 && note < 63; ++note)
            for (int channel = 1; channel <= 4; ++channel)
                messages.push_back (off (4000 + note, note, channel));

        // The reference: with one message per block the event list never has to summarise. Each
        // message keeps its own offset, so these events can be compared directly with those of the
        // crowded block.
        ControlKeys oneByOne;
        oneByOne.prepare();
        std::vector<ControlKeys::Event> full;
        std::vector<Timed> passed;

        for (const auto& m : messages)
        {
            auto midi = bufferOf ({ m });
            for (const auto& e : oneByOne.process (midi, s))
                full.push_back (e);
            // A message still in the buffer was not taken as a control key. Besides the
            // controllers this covers releases of keys that were not held, so the list has to be
            // found by playing and not by message type.
            if (! midi.isEmpty())
                passed.push_back (m);
        }

        ControlKeys crowded;
        crowded.prepare();
        auto midi = bufferOf (messages);
        const auto& listed = crowded.process (midi, s);

        EXPECT_EQ (eventsOf (midi), eventsOf (bufferOf (passed)));
        EXPECT_EQ (crowded.isRunning(), oneByOne.isRunning());
        EXPECT_EQ (crowded.getTransposition(), oneByOne.getTransposition());
        // Without more events than the list can hold, the summarising checked below would not be
        // reached and the test would prove nothing.
        ASSERT_GT (full.size(), (size_t) ControlKeys::Events::capacity);
        ASSERT_LE (listed.size(), ControlKeys::Events::capacity);

        // The first capacity - 2 as they happened; then, for the running state and the
        // transposition each, where it differs from what those show, its last change.
        const auto inOrder = (size_t) ControlKeys::Events::capacity - 2;
        std::vector<ControlKeys::Event> expected (full.begin(), full.begin() + (long) inOrder);
        // Replays the listed events from the state after prepare(), stopped and with transposition
        // 0, to find what a reader of just those events would believe.
        auto running = false;
        auto transposition = 0;
        for (const auto& e : expected)
        {
            if (e.kind == ControlKeys::Event::Kind::transpose)
                transposition = e.transposition;
            else
                running = e.kind == ControlKeys::Event::Kind::start;
        }

        // Searches from the end for the newest event of the kind. The result is dereferenced at
        // once, so full must hold one; a final state that differs from what the first events show
        // means that such an event came later.
        auto lastOfKind = [&full] (bool transposeKind)
        {
            return *std::find_if (full.rbegin(), full.rend(), [transposeKind] (const ControlKeys::Event& e)
                                  { return (e.kind == ControlKeys::Event::Kind::transpose) == transposeKind; });
        };
        std::vector<ControlKeys::Event> summary;
        if (transposition != crowded.getTransposition())
            summary.push_back (lastOfKind (true));
        if (running != crowded.isRunning())
        {
            summary.push_back (lastOfKind (false));
            summarisedStops += crowded.isRunning() ? 0 : 1;
        }
        // The transposition was added first and moves back only when the start or stop is strictly
        // earlier. At equal samples it stays in front, the same order as "transpose+7@10 start@10"
        // for a single press.
        if (summary.size() == 2 && summary[1].sampleOffset < summary[0].sampleOffset)
            std::swap (summary[0], summary[1]);
        expected.insert (expected.end(), summary.begin(), summary.end());

        // Asserted and not just expected, because the loop below indexes the list up to this size.
        ASSERT_EQ (listed.size(), (int) expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (listed[(int) i].kind, expected[i].kind) << i;
            EXPECT_EQ (listed[(int) i].sampleOffset, expected[i].sampleOffset) << i;
            if (expected[i].kind == ControlKeys::Event::Kind::transpose)
                EXPECT_EQ (listed[(int) i].transposition, expected[i].transposition) << i;
        }
    }

    // Some of these blocks ended stopped after a list that showed the pattern running.
    EXPECT_GT (summarisedStops, 0);
}

TEST (ControlKeys, ABlockLargerThanTheReservedRoomIsActedOnButKeepsItsKeys)
{
    ControlKeys keys;
    // Room too small for the 21 messages of the first block but enough for the two of the second.
    keys.prepare (64);
    std::vector<Timed> messages;
    for (int i = 0; i < 20; ++i)
        messages.push_back ({ i, juce::MidiMessage::controllerEvent (1, 1, i) });
    // The key comes last, behind twenty controllers, and must still start at 30. Its note-on then
    // stays in the buffer with the rest, because the block is left whole when it does not fit.
    messages.push_back (on (30, 60));
    const auto incoming = bufferOf (messages);

    auto midi = incoming;
    EXPECT_EQ (textOf (keys.process (midi, gate)), "start@30");
    EXPECT_EQ (eventsOf (midi), eventsOf (incoming));

    // A block that fits is filtered again.
    midi = bufferOf ({ { 1, juce::MidiMessage::controllerEvent (1, 1, 0) }, off (2, 60) });
    // The key acted on in the oversized block counts as held, so its release stops here. It is
    // taken out as usual, which leaves the controller alone.
    EXPECT_EQ (textOf (keys.process (midi, gate)), "stop@2");
    EXPECT_EQ (midi.getNumEvents(), 1);
}

TEST (ControlKeys, ResetForgetsKeysRunningAndTransposition)
{
    ControlKeys keys;
    keys.prepare();
    auto midi = bufferOf ({ on (1, 67) });
    keys.process (midi, gateTransposing);
    ASSERT_TRUE (keys.isRunning());
    ASSERT_EQ (keys.getTransposition(), 7);

    keys.reset();
    EXPECT_FALSE (keys.isRunning());
    EXPECT_EQ (keys.getTransposition(), 0);

    // The key held before the reset is forgotten: its release is no control key's release
    // any more and passes on (the output drops it: no note of the input holds the key), and a
    // new press starts.
    midi = bufferOf ({ off (1, 67), on (2, 60) });
    // No transposition is reported beside the start: key 60 gives 0, and the reset has already put
    // the transposition back to 0.
    EXPECT_EQ (textOf (keys.process (midi, gateTransposing)), "start@2");
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOff());
    EXPECT_EQ ((*midi.begin()).getMessage().getNoteNumber(), 67);
}

namespace
{
    // "fill@17 -fill@301": the block's fill changes in order, "-" a release.
    std::string fillTextOf (const ControlKeys::Events& events)
    {
        std::string text;
        // Fill changes are kept in a list apart from the starts, stops and transpositions that
        // textOf writes, so a scenario has to check both texts.
        for (const auto& change : events.fillChanges())
            text += (text.empty() ? "" : " ") + std::string (change.held ? "fill" : "-fill") + "@" + std::to_string (change.sampleOffset);
        return text;
    }

    // Works on a copy, so shared settings such as gate stay without a fill key. Settings that do
    // not pass through here let note 100 go by as an ordinary note, as the last fill scenario
    // shows.
    Settings withFillKey (Settings s, int fillNote)
    {
        s.fillNote = fillNote;
        return s;
    }
}

// The fill key holds fill from its press to its release, in any mode, and is always taken out;
// it never starts, stops or transposes, even inside the key range.
TEST (ControlKeys, TheFillKeyHoldsFillAndNothingElse)
{
    struct FillBlock
    {
        std::vector<Timed> keys;
        Settings settings;
        std::string events, fills;
        std::vector<int> passedNotes;   // the note-ons left in the block
    };

    struct FillScenario
    {
        const char* what;
        std::vector<FillBlock> blocks;
    };

    // This name hides the helper that builds releases, which is why the scenarios below call it as
    // ::off.
    const auto off = settings (Mode::off);
    // Where the key moves from 100 to 101 while held, the release of 100 at 2 still ends fill, but
    // the press of 100 at 3 is an ordinary note and passes. With any channel accepted, holds count
    // per channel: releasing channel 2 at 5 changes nothing, and channel 3 at 9 ends fill.
    const FillScenario scenarios[] = {
        { "mode off: the key is taken out, other keys pass",
          { { { on (5, 100), on (9, 60), ::off (40, 100) }, withFillKey (off, 100), "", "fill@5 -fill@40", { 60 } } } },
        { "gate, the fill key inside the key range: no start, no stop",
          { { { on (5, 64), on (9, 60), ::off (20, 64), ::off (30, 60) }, withFillKey (gate, 64), "start@9 stop@30", "fill@5 -fill@20", {} } } },
        { "transposing: the fill key does not transpose",
          { { { on (3, 60) }, withFillKey (gateTransposing, 72), "start@3", "", {} },
            { { on (7, 72), ::off (8, 72) }, withFillKey (gateTransposing, 72), "", "fill@7 -fill@8", {} } } },
        { "held across blocks; a second press while held changes nothing",
          { { { on (50, 100) }, withFillKey (off, 100), "", "fill@50", {} },
            { { on (10, 100) }, withFillKey (off, 100), "", "", {} },
            { { ::off (4, 100) }, withFillKey (off, 100), "", "-fill@4", {} } } },
        { "the fill key moved while held: its release still ends fill and is taken out",
          { { { on (1, 100) }, withFillKey (off, 100), "", "fill@1", {} },
            { { ::off (2, 100), on (3, 100) }, withFillKey (off, 101), "", "-fill@2", { 100 } } } },
        { "on the input channel only; held on two channels, fill lasts until both are released",
          { { { on (1, 100, 2), on (2, 100, 3) }, withFillKey (settings (Mode::off, false, 2), 100), "", "fill@1", { 100 } } } },
        { "any channel: two channels hold it together",
          { { { on (1, 100, 2), on (2, 100, 3), ::off (5, 100, 2), ::off (9, 100, 3) }, withFillKey (off, 100), "", "fill@1 -fill@9", {} } } },
        { "no fill key: the note passes",
          { { { on (1, 100), ::off (2, 100) }, off, "", "", { 100 } } } },
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.what);
        ControlKeys keys;
        keys.prepare();

        for (const auto& block : scenario.blocks)
        {
            auto midi = bufferOf (block.keys);
            // One call serves both texts. A second call would play the block again with the held
            // keys already changed.
            const auto& events = keys.process (midi, block.settings);
            EXPECT_EQ (textOf (events), block.events);
            EXPECT_EQ (fillTextOf (events), block.fills);

            std::vector<int> passed;
            for (const auto metadata : midi)
                if (metadata.getMessage().isNoteOn())
                    passed.push_back (metadata.getMessage().getNoteNumber());
            EXPECT_EQ (passed, block.passedNotes);
        }
    }
}
