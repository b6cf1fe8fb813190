/*
 * Checks what a host can observe of the processor: its identity, saved state, transport and MIDI
 * output. Some tests feed blocks straight to an OstinalAudioProcessor that has no play head, so
 * its own sample counter supplies the position. Others use TestProcessor, which hands over a
 * scripted host position with each block. After a block, getBlockTime() tells which position,
 * tempo and bar start the processor settled on, and the tests compare that with values worked out
 * by hand. The state tests save from one instance and restore into, or compare with, another.
 */
#include "support/TestProcessor.h"
#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Processor, Identity)
{
    // What hosts get from the entry point.
    const std::unique_ptr<juce::AudioProcessor> plugIn (createPluginFilter());
    // A null pointer fails this cast too, and ASSERT leaves the test before the dereference below.
    ASSERT_NE (dynamic_cast<OstinalPlugin*> (plugIn.get()), nullptr);
    auto& p = *plugIn;
    EXPECT_EQ (p.getName(), "Ostinal");
    EXPECT_STREQ (JucePlugin_Manufacturer, "Kelderwickor");
    EXPECT_STREQ (JucePlugin_VersionString, "2.0.0");
    // Hosts recognise a plug-in by these two codes, so changing either can stop saved projects
    // from finding it.
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x4b64776b);   // "Kdwk"
    EXPECT_EQ (JucePlugin_PluginCode, 0x4f746e6c);         // "Otnl"
    EXPECT_STREQ (JucePlugin_Vst3Category, "Fx");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_TRUE (p.isMidiEffect());
    EXPECT_EQ (p.getBusCount (true), 0);
    EXPECT_EQ (p.getBusCount (false), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.hasEditor());
}

TEST (Processor, ProgramIsNamedAfterThePreset)
{
    OstinalAudioProcessor p;
    EXPECT_EQ (p.getProgramName (0), "untitled");
    // Program 3 is out of range, as there is one program: the call must leave the index at 0.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (Processor, NameChildIsFirstAndDefaultStateIsComplete)
{
    OstinalAudioProcessor p;
    const auto& state = p.getParameterTree()->state;
    EXPECT_TRUE (state.hasType ("state"));
    EXPECT_TRUE (state.getChild (0).hasType ("nameTree"));
    // The preset's name is the property's name, not its value; the value is just 0.
    EXPECT_EQ (state.getChild (0).getPropertyName (0).toString(), "untitled");
    EXPECT_EQ ((int) state.getChild (0).getProperty ("untitled"), 0);
    EXPECT_EQ (state.getNumChildren(), 1 + ParameterIds::numParameters);   // the name, then every parameter
}

TEST (Processor, ClearsAudioAndPassesIncomingMidiThrough)
{
    TestProcessor t;
    t.audio.setSize (2, 512);
    // The buffer starts out loud, so the silence checked at the end can come only from the
    // processor clearing it.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            t.audio.setSample (c, i, 0.5f);

    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::controllerEvent (3, 7, 100), 5);
    incoming.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 10), 300);

    // Stopped: nothing of ours is added, the incoming events stay.
    t.playHead.position = ScriptedPlayHead::playing (0.0);
    // Quarter 0 is a bar line where the pattern would sound, so only the stopped flag keeps its
    // notes out.
    t.playHead.position->setIsPlaying (false);
    t.midi = incoming;
    t.processor->processBlock (t.audio, t.midi);

    EXPECT_EQ (eventsOf (t.midi), eventsOf (incoming));
    EXPECT_EQ (t.audio.getMagnitude (0, 512), 0.0f);
}

TEST (Processor, FallbackClockRunsAt120BpmIn44)
{
    OstinalAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    p.processBlock (audio, midi);
    EXPECT_EQ (p.getBlockTime().ppqPosition, 0.0);
    EXPECT_TRUE (p.getBlockTime().isPlaying);
    EXPECT_EQ (p.getBlockTime().bpm, 120.0);

    p.processBlock (audio, midi);
    // One block on: 512 / 48000 s at 2 quarters per second is 0.02133 quarters.
    EXPECT_NEAR (p.getBlockTime().ppqPosition, 0.0213, 0.00005);
    EXPECT_EQ (p.getBlockTime().ppqBarStart, 0.0);

    // 4 quarter notes at 120 BPM and 48 kHz are 96000 samples: block 188 starts past them.
    for (int i = 2; i < 189; ++i)
    {
        p.processBlock (audio, midi);
        const auto& info = p.getBlockTime();
        // Block 187 starts at sample 95744 (quarter 3.989), still in the first bar; block 188
        // starts at 96256 (4.011), in the second.
        EXPECT_EQ (info.ppqBarStart, info.ppqPosition < 4.0 ? 0.0 : 4.0) << info.ppqPosition;
    }

    EXPECT_GE (p.getBlockTime().ppqPosition, 4.0);
    // The counter already includes the block just played, while ppqPosition is that block's start:
    // 96768 samples against 96256.
    EXPECT_EQ (p.getFallbackSampleCounter(), 189 * 512);
}

TEST (Processor, FallbackClockDoesNotWrapAfterManyHours)
{
    // 2^31 samples is about 12.4 hours at 48 kHz; the clock keeps running forward past it.
    OstinalAudioProcessor p;
    p.prepareToPlay (48000.0, 1 << 20);
    juce::AudioBuffer<float> audio (0, 1 << 20);   // no channels: nothing to clear, only the count
    juce::MidiBuffer midi;
    // Below the first block's position of 0, so the strict comparison holds from the first pass.
    double last = -1.0;

    // 2048 blocks of 2^20 samples reach 2^31; 2100 go clearly past it.
    for (int i = 0; i < 2100; ++i)
    {
        // Incoming events pass through, so without this each block's output would be fed back in
        // and pile up.
        midi.clear();
        p.processBlock (audio, midi);
        ASSERT_GT (p.getBlockTime().ppqPosition, last);
        last = p.getBlockTime().ppqPosition;
    }

    // The cast binds before the shift, so the shift is done in 64 bits; 1 << 31 would not fit an
    // int.
    EXPECT_GT (p.getFallbackSampleCounter(), (juce::int64) 1 << 31);
}

TEST (Processor, HostPositionIsUsedAsGivenAndLeavesTheFallbackClockAlone)
{
    TestProcessor t;
    auto pos = ScriptedPlayHead::playing (13.5, 97.0, 7, 8);
    // Disagrees with the quarter position on purpose: 123456 samples at 97 BPM are about quarter
    // 4.16, so 13.5 below shows that the quarter position wins.
    pos.setTimeInSamples (123456);
    t.block (pos, 512);

    const auto& info = t.processor->getBlockTime();
    EXPECT_EQ (info.ppqPosition, 13.5);
    EXPECT_EQ (info.bpm, 97.0);
    EXPECT_EQ (info.timeSignature, (TimeSignature { 7, 8 }));
    EXPECT_EQ (t.processor->getFallbackSampleCounter(), 0);
}

TEST (Processor, MissingHostPositionContinuesThePreviousBlock)
{
    TestProcessor t;
    t.block (ScriptedPlayHead::playing (9.25, 140.0), 512);
    // An empty position stands for a host that reports nothing for this block.
    t.block ({}, 512);

    // The previous block's transport, advanced by that block's length at its tempo.
    const auto& info = t.processor->getBlockTime();
    EXPECT_DOUBLE_EQ (info.ppqPosition, 9.25 + 512.0 / 48000.0 * (140.0 / 60.0));
    EXPECT_EQ (info.bpm, 140.0);
    EXPECT_TRUE (info.isPlaying);
    // Carrying on by one block's length must not count as a locate.
    EXPECT_FALSE (info.jumped);
}

// Hosts that leave out parts of the position: the missing parts are derived.
TEST (Processor, DerivesMissingPositionFields)
{
    struct Case
    {
        const char* what;
        juce::Optional<double> ppq, barStart;
        juce::Optional<juce::int64> samples;
        int numerator, denominator;
        double expectedPpq, expectedBarStart;
    };

    // Bars are counted from quarter 0. In 6/8 a bar is 3 quarters, so quarter 7 lies in the bar
    // from 6; quarter 12 in 3/4 is itself a bar line and must not fall back to 9. With sample time
    // only, 108000 samples are 2.25 s, or 4.5 quarters at 120 BPM, in the 3/4 bar from 3.
    const Case cases[] = {
        { "bar start given", 9.5, 8.0, {}, 4, 4, 9.5, 8.0 },
        { "no bar start, 4/4", 9.5, {}, {}, 4, 4, 9.5, 8.0 },
        { "no bar start, 6/8", 7.0, {}, {}, 6, 8, 7.0, 6.0 },
        { "no bar start, exactly on a bar line", 12.0, {}, {}, 3, 4, 12.0, 12.0 },
        { "sample time only", {}, {}, 48000 * 5, 4, 4, 10.0, 8.0 },
        { "sample time only, 3/4", {}, {}, 48000 * 2 + 12000, 3, 4, 4.5, 3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new processor for each case, so no earlier block's transport can stand in for a
        // missing field.
        TestProcessor t;
        juce::AudioPlayHead::PositionInfo pos;
        pos.setIsPlaying (true);
        pos.setBpm (120.0);
        pos.setTimeSignature (juce::AudioPlayHead::TimeSignature { c.numerator, c.denominator });
        pos.setPpqPosition (c.ppq);
        pos.setPpqPositionOfLastBarStart (c.barStart);
        pos.setTimeInSamples (c.samples);
        t.block (pos, 512);

        EXPECT_DOUBLE_EQ (t.processor->getBlockTime().ppqPosition, c.expectedPpq);
        EXPECT_DOUBLE_EQ (t.processor->getBlockTime().ppqBarStart, c.expectedBarStart);
    }
}

TEST (Processor, HostWithoutBarStartStillPlaysOnePerBeat)
{
    // Without the derived bar start every block after the first bar would look like a bar
    // crossing and every beat would sound in every block.
    TestProcessor t;
    std::vector<MidiEvent> events;

    // 561 blocks are 287232 samples, just short of the 288000 in three bars, so the fourth bar's
    // first beat stays out of the count.
    for (int i = 0; i < 187 * 3; ++i)
    {
        juce::AudioPlayHead::PositionInfo pos;
        pos.setIsPlaying (true);
        pos.setBpm (120.0);
        pos.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        // Multiplied out from the block index rather than summed, so rounding does not build up.
        pos.setPpqPosition (i * t.quartersPerBlock());
        const auto e = t.block (pos, 512, i);
        events.insert (events.end(), e.begin(), e.end());
    }

    const auto noteOns = std::count_if (events.begin(), events.end(), [] (const MidiEvent& e) { return e.isNoteOn(); });
    EXPECT_EQ (noteOns, 3 * 4 * 5);   // three bars, four beats, five rows
}

TEST (Processor, HostWithSampleTimeOnlyPlaysInTime)
{
    TestProcessor t;
    std::vector<MidiEvent> events;

    for (int i = 0; i < 188; ++i)
    {
        juce::AudioPlayHead::PositionInfo pos;
        pos.setIsPlaying (true);
        pos.setBpm (120.0);
        // No quarter position, bar start or meter is given: the position has to come from the
        // sample time and the tempo.
        pos.setTimeInSamples ((juce::int64) i * 512);
        const auto e = t.block (pos, 512, i);
        events.insert (events.end(), e.begin(), e.end());
    }

    // Beat 2 of row 0 lies at quarter note 1, sample 24000: block 46, offset 448.
    EXPECT_NE (std::find (events.begin(), events.end(), noteOnAt (46, 448, 36, 95)), events.end());
}

TEST (Processor, UnpreparedOrRatelessBlocksProduceNothing)
{
    // Two cases: -1.0 is passed to prepareToPlay, while 0.0 means it is never called.
    for (double rate : { -1.0, 0.0 })
    {
        SCOPED_TRACE (rate);
        OstinalAudioProcessor p;

        if (rate != 0.0)
            p.prepareToPlay (rate, 512);

        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;

        for (int i = 0; i < 50; ++i)
        {
            p.processBlock (audio, midi);
            EXPECT_TRUE (midi.isEmpty());
            // Dividing by a missing rate would give an infinity or NaN, which would then carry
            // over from block to block.
            EXPECT_TRUE (std::isfinite (p.getBlockTime().ppqPosition));
            EXPECT_TRUE (std::isfinite (p.getBlockTime().ppqBarStart));
        }
    }
}

TEST (Processor, NewSeedIsStoredWithTheState)
{
    OstinalAudioProcessor processor;
    processor.rollNewSeed();
    const auto seed = processor.getSeed();
    EXPECT_NE (seed, 0u);
    // The sequencer must have the new seed as well, not only the processor that reports it.
    EXPECT_EQ (processor.getSequencer().getSeed(), seed);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // A second instance, so the seed can reach it only through the saved bytes.
    OstinalAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.getSeed(), seed);
}

// "new beat" in any instance brings back the state every new instance starts with, byte for
// byte as a host saves it, whatever this or any other instance held before.
TEST (Processor, ANewPatternIsTheStateOfANewInstanceWhateverOtherInstancesHold)
{
    const auto savedState = [] (OstinalAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    };

    OstinalPlugin first;
    // Writes the live value directly, without telling the host; the restore must undo such a
    // change too.
    first.getParameterTree()->getRawParameterValue ("velocityR0B2")->store (0.1f);
    first.setPresetNameAndSeed ("groove", 7);

    OstinalPlugin second;
    second.getParameterTree()->getRawParameterValue ("ratchetR4B1")->store (5.0f);
    second.setPresetNameAndSeed ("fill", 9);

    OstinalPlugin fresh;
    const auto freshState = savedState (fresh);

    // The first instance is restored while the second still holds its edits, so a value shared
    // between them would show as a difference.
    for (auto* instance : { &first, &second })
    {
        ASSERT_TRUE (instance->restoreDefaultState());

        // Every restore raises the state-reloaded signal, which a new instance has not seen.
        instance->getParameterTree()->getRawParameterValue ("loadSaveState")->store (0.0f);
        EXPECT_TRUE (savedState (*instance) == freshState);
    }
}
