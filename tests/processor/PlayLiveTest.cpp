// Playing Ostinal from a keyboard: control keys start, stop and transpose the pattern at their
// samples, each row plays on its own channel, and every other message passes through.

#include "pattern/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <array>

using namespace ParameterIds;

namespace
{
    constexpr int blockSize = 512;

    struct Heard
    {
        long long sample;
        MidiEvent event;
    };

    using PositionInfo = juce::AudioPlayHead::PositionInfo;
    using Host = std::function<PositionInfo (long long block)>;

    // A host at 120 BPM in 4/4 that plays from 0, or stands stopped there.
    PositionInfo hostPlaying (long long block)
    {
        return ScriptedPlayHead::playing (block * blockSize / 24000.0);
    }

    PositionInfo hostStopped (long long block)
    {
        auto position = hostPlaying (block);
        position.setIsPlaying (false);
        return position;
    }

    // Plays `blocks` blocks under the host's transport, the incoming MIDI of each block given
    // by `input` (sample offsets within the block).
    std::vector<Heard> playLive (TestProcessor& t, int blocks, const std::function<void (long long block, juce::MidiBuffer&)>& input,
                                 const Host& host = hostStopped)
    {
        std::vector<Heard> heard;

        for (long long i = 0; i < blocks; ++i)
        {
            t.playHead.position = host (i);
            t.midi.clear();
            input (i, t.midi);
            t.processor->processBlock (t.audio, t.midi);

            for (const auto& e : eventsOf (t.midi, i))
                heard.push_back ({ i * blockSize + e.offset, e });
        }

        return heard;
    }

    std::vector<long long> noteOnSamples (const std::vector<Heard>& heard, int note, int channel = 1)
    {
        std::vector<long long> samples;
        for (const auto& h : heard)
            if (h.event.isNoteOn() && h.event.note() == note && (h.event.bytes[0] & 0x0f) == channel - 1)
                samples.push_back (h.sample);
        return samples;
    }

    // What still sounds after everything heard, per channel and note.
    int soundingAtTheEnd (const std::vector<Heard>& heard)
    {
        std::array<bool, 16 * 128> sounding {};
        for (const auto& h : heard)
            if (h.event.isNoteOn() || h.event.isNoteOff())
                sounding[(size_t) ((h.event.bytes[0] & 0x0f) * 128 + h.event.note())] = h.event.isNoteOn();
        return (int) std::count (sounding.begin(), sounding.end(), true);
    }

    void key (juce::MidiBuffer& midi, bool down, int note, int offset, int channel = 1)
    {
        midi.addEvent (down ? juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (channel, note), offset);
    }
}

TEST (PlayLive, GateStartsOnTheKeysSampleAndEndsEverythingAtItsRelease)
{
    // Key down at sample 1,324 (block 2, offset 300), up at 97,500, with the host stopped.
    TestProcessor t (48000.0, blockSize);
    t.set (inputMode, 1.0f);
    const long long down = 2 * blockSize + 300, up = 97500;

    const auto heard = playLive (t, 400, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block == down / blockSize) key (midi, true, 60, (int) (down % blockSize));
        if (block == up / blockSize) key (midi, false, 60, (int) (up % blockSize));
    });

    // Bar 1, beat 1 on the key's sample; one beat each 24,000 samples after it; none after the release.
    EXPECT_EQ (noteOnSamples (heard, 36), (std::vector<long long> { down, down + 24000, down + 48000, down + 72000, down + 96000 }));

    for (const auto& h : heard)
    {
        EXPECT_NE (h.event.note(), 60) << "the control key passed through";
        if (h.sample > up)
        {
            EXPECT_FALSE (h.event.isNoteOn()) << "note-on after the release at " << h.sample;
        }
    }

    EXPECT_EQ (soundingAtTheEnd (heard), 0);
    // The note sounding at the release ends there.
    EXPECT_TRUE (std::any_of (heard.begin(), heard.end(), [&] (const Heard& h) { return h.sample == up && h.event.isNoteOff() && h.event.note() == 36; }));
}

TEST (PlayLive, LatchRunsFromOnePressToTheNextAndALegatoKeyOnlyTransposes)
{
    TestProcessor t (48000.0, blockSize);
    t.set (inputMode, 2.0f);
    t.set (inputTranspose, 1.0f);

    // Press 60 at 1,000 (start), press 70 while 60 is held (legato: transposes by 10 from
    // 20,000; its release at 26,000 falls back to 60), release 60, press 60 at 150,000 (stop).
    const auto heard = playLive (t, 400, [&] (long long block, juce::MidiBuffer& midi)
    {
        const auto at = [&] (long long sample, bool down, int note) { if (block == sample / blockSize) key (midi, down, note, (int) (sample % blockSize)); };
        at (1000, true, 60);
        at (20000, true, 70);
        at (26000, false, 70);
        at (41000, false, 60);
        at (150000, true, 60);
        at (151000, false, 60);
    });

    EXPECT_EQ (noteOnSamples (heard, 36), (std::vector<long long> { 1000, 49000, 73000, 97000, 121000, 145000 }));
    EXPECT_EQ (noteOnSamples (heard, 46), (std::vector<long long> { 25000 }));
    for (const auto& h : heard)
    {
        if (h.sample > 150000)
        {
            EXPECT_FALSE (h.event.isNoteOn());
        }
    }
    EXPECT_EQ (soundingAtTheEnd (heard), 0);
}

TEST (PlayLive, TransposingWhileTheHostPlaysEndsEachNoteOnItsOwnPitch)
{
    TestProcessor t (48000.0, blockSize);
    t.set (inputTranspose, 1.0f);
    t.set (beatLength (0), 1.0f);   // row 1's notes sound a whole beat

    // Key 67 (root 60: +7) at 12,000, in the middle of the first note; released at 40,000 (the
    // transposition stays).
    const auto heard = playLive (t, 200, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block == 12000 / blockSize) key (midi, true, 67, 12000 % blockSize);
        if (block == 40000 / blockSize) key (midi, false, 67, 40000 % blockSize);
    }, hostPlaying);

    EXPECT_EQ (noteOnSamples (heard, 36), (std::vector<long long> { 0 }));
    EXPECT_EQ (noteOnSamples (heard, 43), (std::vector<long long> { 24000, 48000, 72000, 96000 }));

    // The first note, started untransposed, ends on its own pitch.
    EXPECT_TRUE (std::any_of (heard.begin(), heard.end(), [] (const Heard& h) { return h.event.isNoteOff() && h.event.note() == 36 && h.sample == 24000; }));
    EXPECT_EQ (soundingAtTheEnd (heard) <= PatternSize::numRows, true);
}

TEST (PlayLive, NotesTransposedOutOfRangeAreNotSent)
{
    TestProcessor t (48000.0, blockSize);
    t.set (inputTranspose, 1.0f);
    t.set (midiNoteNumber (0), 125.0f);

    const auto heard = playLive (t, 200, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block == 0) key (midi, true, 65, 0);   // +5: 130
    }, hostPlaying);

    for (const auto& h : heard)
        EXPECT_LE (h.event.note(), 127);
    EXPECT_TRUE (noteOnSamples (heard, 130 - 128).empty());   // no wrap
    EXPECT_EQ (noteOnSamples (heard, 37 + 5).size(), 5u);      // the other rows play transposed
}

TEST (PlayLive, EachRowPlaysOnItsChannelAndAChangeEndsTheSoundingNoteOnTheOldOne)
{
    TestProcessor t (48000.0, blockSize);
    t.set (midiChannel (1), 10.0f);
    t.set (beatLength (0), 1.0f);

    const auto heard = playLive (t, 200, [&] (long long block, juce::MidiBuffer&)
    {
        if (block == 20)   // sample 10,240, inside row 1's first note
            t.set (midiChannel (0), 3.0f);
    }, hostPlaying);

    EXPECT_EQ (noteOnSamples (heard, 37, 10).size(), 5u);
    EXPECT_EQ (noteOnSamples (heard, 36, 1), (std::vector<long long> { 0 }));
    EXPECT_EQ (noteOnSamples (heard, 36, 3), (std::vector<long long> { 24000, 48000, 72000, 96000 }));
    EXPECT_TRUE (std::any_of (heard.begin(), heard.end(), [] (const Heard& h)
                             { return h.event.isNoteOff() && h.event.note() == 36 && (h.event.bytes[0] & 0x0f) == 0 && h.sample == 20 * blockSize; }));
}

TEST (PlayLive, EverythingElsePassesThroughInOrder)
{
    TestProcessor t (48000.0, blockSize);
    t.set (inputMode, 1.0f);
    t.set (inputLowNote, 48.0f);
    t.set (inputHighNote, 72.0f);

    const auto heard = playLive (t, 2, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block != 0)
            return;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 10);
        key (midi, true, 30, 20);                                   // below the key range: passes
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 30);
        key (midi, true, 60, 40);                                   // a control key: taken out
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 1, 5), 40);
    });

    std::vector<std::pair<long long, std::vector<int>>> passed;
    for (const auto& h : heard)
        if (! (h.event.isNoteOn() || h.event.isNoteOff()) || h.event.note() == 30)
            passed.push_back ({ h.sample, h.event.bytes });

    const std::vector<std::pair<long long, std::vector<int>>> expected {
        { 10, { 0xb0, 7, 100 } }, { 20, { 0x90, 30, 100 } }, { 30, { 0xe0, 9000 & 0x7f, 9000 >> 7 } }, { 40, { 0xb1, 1, 5 } },
    };
    EXPECT_EQ (passed, expected);
}

TEST (PlayLive, AHostStopWithAKeyHeldNeitherStopsNorRestartsTheLivePattern)
{
    // Gate: the key goes down at 5,000 while the host plays and is held; the host stops at
    // block 40 (sample 20,480). The pattern runs on by its own clock, on the key's grid.
    TestProcessor t (48000.0, blockSize);
    t.set (inputMode, 1.0f);
    const auto heard = playLive (t, 200, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block == 5000 / blockSize) key (midi, true, 60, 5000 % blockSize);
    }, [] (long long block) { return block < 40 ? hostPlaying (block) : hostStopped (block); });

    EXPECT_EQ (noteOnSamples (heard, 36), (std::vector<long long> { 5000, 29000, 53000, 77000, 101000 }));
}

TEST (PlayLive, AStopOfTheHostEndsTransposedNotesAndTheTranspositionStaysForTheNextStart)
{
    TestProcessor t (48000.0, blockSize);
    t.set (inputTranspose, 1.0f);
    t.set (beatLength (0), 1.0f);
    const auto heard = playLive (t, 200, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block == 10) key (midi, true, 67, 0);   // +7 from 5,120, held through the stop
    }, [] (long long block) { return block < 60 || block >= 100 ? hostPlaying (block - (block >= 100 ? 100 : 0)) : hostStopped (block); });

    EXPECT_EQ (noteOnSamples (heard, 36), (std::vector<long long> { 0 }));
    EXPECT_EQ (noteOnSamples (heard, 43), (std::vector<long long> { 24000, 51200, 51200 + 24000, 51200 + 48000 }));
    // Row 1's note sounding at the stop (from 24,000) ends there, on its pitch.
    EXPECT_TRUE (std::any_of (heard.begin(), heard.end(), [] (const Heard& h) { return h.event.isNoteOff() && h.event.note() == 43 && h.sample == 60 * blockSize; }));
    EXPECT_EQ (soundingAtTheEnd (heard) <= PatternSize::numRows, true);
}

TEST (PlayLive, KeysInTheBlockOfAHostLocateActAtTheirSamplesAfterIt)
{
    // The host jumps from quarter 8 back to 0 at block 100 (sample 51,200); in that block a key
    // transposes by +5 at offset 200, and in gate mode a key starts the pattern at offset 300.
    const auto locating = [] (long long block) { return ScriptedPlayHead::playing ((block < 100 ? block : block - 100) * blockSize / 24000.0); };

    TestProcessor transposing (48000.0, blockSize);
    transposing.set (inputTranspose, 1.0f);
    transposing.set (beatLength (0), 1.0f);
    const auto transposed = playLive (transposing, 150, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block == 100) key (midi, true, 65, 200);
    }, locating);

    // The downbeat at the jump plays untransposed; everything from the key on is up by 5. The
    // note sounding before the jump (from 48,000) ends at the jump.
    EXPECT_EQ (noteOnSamples (transposed, 36), (std::vector<long long> { 0, 24000, 48000, 51200 }));
    EXPECT_EQ (noteOnSamples (transposed, 41), (std::vector<long long> { 51200 + 24000 }));
    EXPECT_TRUE (std::any_of (transposed.begin(), transposed.end(), [] (const Heard& h) { return h.event.isNoteOff() && h.event.note() == 36 && h.sample == 51200; }));

    TestProcessor gated (48000.0, blockSize);
    gated.set (inputMode, 1.0f);
    const auto live = playLive (gated, 150, [&] (long long block, juce::MidiBuffer& midi)
    {
        if (block == 100) key (midi, true, 60, 300);
    }, locating);

    EXPECT_EQ (noteOnSamples (live, 36), (std::vector<long long> { 51500, 51500 + 24000 }));
}
