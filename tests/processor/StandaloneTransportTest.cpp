// The standalone app's transport as the processor sees it: the free clock's stop ends notes
// as a host's stop does, its tempo and time signature reach the engine, and both are saved
// with the state.

#include "pattern/ParameterIds.h"
#include "processor/InstanceSettings.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // A processor without a play head: it plays by its free clock, as in the standalone app.
    struct Standalone
    {
        Standalone() { t.processor->setPlayHead (nullptr); }

        std::vector<MidiEvent> block (long long number) { return t.block ({}, t.blockSize, number); }

        TestProcessor t;
    };

    juce::MemoryBlock stateOf (OstinalAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock blockOf (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), block);
        return block;
    }

    std::vector<MidiEvent> noteOffsIn (const std::vector<MidiEvent>& events)
    {
        std::vector<MidiEvent> offs;
        for (const auto& e : events)
            if (e.isNoteOff())
                offs.push_back (e);
        return offs;
    }
}

TEST (StandaloneTransport, StopEndsTheSoundingNotesAsAHostStopDoes)
{
    // Long notes on rows 0 and 1 (a whole beat and 0.9 of a third of the bar), the other rows
    // at the default 0.4 of a beat: which are still sounding depends on where playback stops.
    struct Case
    {
        long long stopBlock;
        std::set<int> sounding;
    };
    const Case cases[] = { { 5, { 36, 37, 38, 39, 40 } }, { 40, { 36, 37 } }, { 93, { 36, 37 } } };

    for (const auto& c : cases)
    {
        const auto stopBlock = c.stopBlock;
        SCOPED_TRACE (stopBlock);
        Standalone app;
        TestProcessor host;

        for (auto* t : { &app.t, &host })
        {
            t->set (ParameterIds::beatLength (0), 1.0f);
            t->set (ParameterIds::beatLength (1), 0.9f);
            t->set (ParameterIds::selectedNumberOfBeats (1), 3.0f);
        }

        for (long long i = 0; i < stopBlock; ++i)
            ASSERT_EQ (app.block (i), host.block (ScriptedPlayHead::playing (static_cast<double> (i) * host.quartersPerBlock()), 512, i));

        app.t.processor->getFreeClock().setRunning (false);
        auto stopped = ScriptedPlayHead::playing (static_cast<double> (stopBlock) * host.quartersPerBlock());
        stopped.setIsPlaying (false);

        const auto appStop = app.block (stopBlock);
        const auto hostStop = host.block (stopped, 512, stopBlock);
        EXPECT_EQ (appStop, hostStop);

        std::set<int> ended;
        for (const auto& e : noteOffsIn (appStop))
            ended.insert (e.note());
        EXPECT_EQ (ended, c.sounding);

        // Stopped, nothing more is sent; started again, bar 1 plays from its first beat.
        EXPECT_TRUE (app.block (stopBlock + 1).empty());
        app.t.processor->getFreeClock().setRunning (true);
        const auto restart = app.block (stopBlock + 2);
        EXPECT_EQ (restart.size(), 5u);
        for (const auto& e : restart)
            EXPECT_TRUE (e.isNoteOn() && e.offset == 0) << e;
    }
}

TEST (StandaloneTransport, TempoAndTimeSignatureReachTheEngine)
{
    Standalone app;
    auto& clock = app.t.processor->getFreeClock();
    clock.setTempo (90.0);
    clock.setMeter ({ 7, 8 });
    app.block (0);

    const auto& transport = app.t.processor->getBlockTime();
    EXPECT_EQ (transport.bpm, 90.0);
    EXPECT_EQ (transport.timeSignature, (TimeSignature { 7, 8 }));

    // The row's four beats share the 7/8 bar (3.5 quarter notes at 90 BPM: 112,000 samples).
    std::vector<int> beatStarts;
    for (long long b = 1; (b + 1) * 512 <= 112000; ++b)
        for (const auto& e : app.block (b))
            if (e.isNoteOn() && e.note() == 36)
                beatStarts.push_back (static_cast<int> (b * 512 + e.offset));

    // (The scheduler rounds each position to a sample either way.)
    ASSERT_EQ (beatStarts.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (beatStarts[i], 28000 * (int) (i + 1), 1);

    // "export midi" renders at the tempo and meter playback last ran at.
    const auto meter = app.t.processor->getLastMeter();
    EXPECT_EQ (meter.bpm, 90.0);
    EXPECT_EQ (meter.numerator, 7);
}

TEST (StandaloneTransport, TempoAndTimeSignatureAreSavedWithTheState)
{
    struct Case
    {
        double bpm;
        TimeSignature meter;
    };
    const Case cases[] = { { 75.0, { 5, 4 } }, { 20.0, { 7, 8 } }, { 300.0, { 4, 4 } }, { 120.0, { 12, 16 } }, { 133.25, { 1, 1 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        OstinalAudioProcessor saved;
        saved.getFreeClock().setTempo (c.bpm);
        saved.getFreeClock().setMeter (c.meter);
        const auto block = stateOf (saved);

        OstinalAudioProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (restored.getFreeClock().getTempo(), c.bpm);
        EXPECT_TRUE (restored.getFreeClock().getMeter() == c.meter);

        // They belong to the instance, not to the pattern: presets never carry them.
        EXPECT_FALSE (restored.getParameterTree()->state.hasProperty (InstanceSettings::clockTempoProperty));
        EXPECT_FALSE (restored.getParameterTree()->state.hasProperty (InstanceSettings::clockMeterProperty));

        // Saved again (with the reload signal cleared, as an open editor leaves it): the same bytes.
        restored.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState)->store (0.0f);
        EXPECT_TRUE (stateOf (restored) == block);
    }
}

TEST (StandaloneTransport, StatesWithoutOrWithBadSettingsRestoreTheDefaults)
{
    struct Case
    {
        const char* attributes;
        double bpm;
        TimeSignature meter;
    };
    const Case cases[] = {
        { "", 120.0, { 4, 4 } },   // every state saved before the settings existed
        { "clockTempo=\"96\" clockMeter=\"3/4\"", 96.0, { 3, 4 } },
        { "clockTempo=\"fast\" clockMeter=\"7/3\"", 120.0, { 4, 4 } },
        { "clockTempo=\"1000\" clockMeter=\"0/4\"", 300.0, { 4, 4 } },
        { "clockTempo=\"-5\" clockMeter=\"33/4\"", 20.0, { 4, 4 } },
        { "clockTempo=\"nan\" clockMeter=\"7/8/2\"", 120.0, { 4, 4 } },
        { "clockTempo=\"\" clockMeter=\"7\"", 120.0, { 4, 4 } },
        { "clockTempo=\" 88.5 \" clockMeter=\"12/8\"", 88.5, { 12, 8 } },
        { "clockTempo=\"1e99999999999\"", 120.0, { 4, 4 } },
        { "clockTempo=\"1e-99999999999\"", 20.0, { 4, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        OstinalAudioProcessor p;
        p.getFreeClock().setTempo (200.0);
        p.getFreeClock().setMeter ({ 9, 16 });

        const auto block = blockOf (juce::String ("<state ") + c.attributes + "><nameTree untitled=\"0\"/></state>");
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getFreeClock().getTempo(), c.bpm);
        EXPECT_TRUE (p.getFreeClock().getMeter() == c.meter);
    }

    // A block the processor refuses changes nothing.
    OstinalAudioProcessor p;
    p.getFreeClock().setTempo (200.0);
    const auto refused = blockOf ("<other clockTempo=\"60\"/>");
    p.setStateInformation (refused.getData(), (int) refused.getSize());
    EXPECT_EQ (p.getFreeClock().getTempo(), 200.0);
}

TEST (StandaloneTransport, TheAppPlaysByTheFreeClockWhateverItsAudioPlayerReports)
{
    // The framework's audio player gives the processor a play head that reports a sample
    // count and nothing else (never playing). In a host that is a stopped transport; in the
    // standalone app it is no transport at all, and the app plays from launch.
    juce::AudioPlayHead::PositionInfo playerPosition;
    playerPosition.setTimeInSamples (4800);
    playerPosition.setTimeInSeconds (0.1);

    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        bool plays;
    };
    const Case cases[] = { { juce::AudioProcessor::wrapperType_Standalone, true },
                           { juce::AudioProcessor::wrapperType_VST3, false },
                           { juce::AudioProcessor::wrapperType_LV2, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        TestProcessor t;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        int noteOns = 0;
        for (long long i = 0; i < 200; ++i)
            for (const auto& e : t.block (playerPosition, 512, i))
                noteOns += e.isNoteOn() ? 1 : 0;

        EXPECT_EQ (t.processor->getBlockTime().isPlaying, c.plays);
        EXPECT_EQ (noteOns, c.plays ? 5 * 5 : 0);   // five rows, beats 1 to 4 of bar 1 and beat 1 of bar 2
    }
}
