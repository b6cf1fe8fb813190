#include "RenderedFileReading.h"

#include "engine/ParameterIds.h"
#include "render/PatternRenderer.h"
#include "support/TestProcessor.h"

namespace
{
    void setLive (OstinalAudioProcessor& processor, const juce::String& id, float value)
    {
        processor.getParameterTree()->getRawParameterValue (id)->store (value);
    }

    std::vector<TickEvent> noteEventsOf (const RenderedPattern::Track& track)
    {
        return ::noteEventsOf (track.events);
    }
}

// Swing 1 on the last of four beats moves its note-off (0.4 + 1 beat step after the start)
// past the end of a one-bar render.
TEST (PatternRenderer, EndsANoteStillSoundingAtTheEndAndStartsEachRenderFromBarOne)
{
    PatternRenderer renderer;
    setLive (renderer.getProcessor(), ParameterIds::userSetSwing (0, 4), 1.0f);

    RenderSettings settings;
    settings.bars = 1;
    const auto first = renderer.render (settings);

    const auto& swung = first.getTracks().at (0);
    ASSERT_FALSE (swung.notes.empty());
    EXPECT_EQ (swung.notes.back().startTick, 2880 + 120);   // an eighth of a beat step late
    EXPECT_EQ (swung.notes.back().endTick, 3840);
    EXPECT_EQ (noteEventsOf (swung).back(), (TickEvent { 3840, { 0x80, 36, 0 } }));

    // The other rows end their last note themselves, 0.4 of a beat after it starts.
    const auto& plain = first.getTracks().at (1);
    EXPECT_EQ (noteEventsOf (plain).back(), (TickEvent { 2880 + 384, { 0x80, 37, 0 } }));

    // The note-off still queued for the next bar must not leak into a second render.
    const auto second = renderer.render (settings);
    for (size_t i = 0; i < first.getTracks().size(); ++i)
        EXPECT_EQ (noteEventsOf (second.getTracks()[i]), noteEventsOf (first.getTracks()[i])) << i;
}

TEST (PatternRenderer, LongestBeatCycleCountsOnlySoundingBeats)
{
    PatternRenderer renderer;
    auto& p = renderer.getProcessor();
    EXPECT_EQ (renderer.longestBeatCycle(), 1);

    setLive (p, ParameterIds::beatBarsToRepeatOver (1, 2), 3.0f);
    setLive (p, ParameterIds::beatBarsToRepeatOver (0, 7), 6.0f);   // beat 7 of a 4-beat row
    setLive (p, ParameterIds::beatBarsToRepeatOver (3, 3), 4.0f);
    setLive (p, ParameterIds::beatOnOff (3, 3), 0.0f);              // beat off
    setLive (p, ParameterIds::beatBarsToRepeatOver (2, 1), 5.0f);
    setLive (p, ParameterIds::rhythmOnOff (2), 0.0f);               // row off
    EXPECT_EQ (renderer.longestBeatCycle(), 3);

    setLive (p, ParameterIds::selectedNumberOfBeats (0), 6.5f);     // beat 7 now plays
    EXPECT_EQ (renderer.longestBeatCycle(), 6);
}

TEST (PatternRenderer, RejectsAStateThePluginDoesNotTake)
{
    juce::XmlElement foreign ("preset");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (foreign, block);

    PatternRenderer renderer;
    EXPECT_TRUE (renderer.loadState (block).failed());
    EXPECT_TRUE (renderer.loadState (juce::MemoryBlock ("VC2!", 4)).failed());
}

// The editor's export: the source's live edits, its longest cycle, its transport when usable.
TEST (PatternRenderer, ExportWritesTheCurrentStateForItsLongestCycle)
{
    struct Case
    {
        const char* what;
        bool played;
        double bpm;
        int numerator, denominator;
        double expectedSecondsPerQuarter;
        int expectedNumerator, expectedDenominator;
    };

    const Case cases[] = {
        { "never played", false, 0.0, 0, 0, 0.5, 4, 4 },
        { "host transport", true, 100.0, 6, 8, 0.6, 6, 8 },
        { "tempo too slow for a file", true, 2.0, 6, 8, 0.5, 4, 4 },
        { "denominator not a power of two: the valid tempo stays", true, 100.0, 5, 3, 0.6, 4, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScratchFolder scratch;
        TestProcessor source;
        source.set (ParameterIds::beatBarsToRepeatOver (1, 2), 3.0f);
        source.set (ParameterIds::midiNoteNumber (4), 50.0f);
        source.set (ParameterIds::rhythmOnOff (2), 0.0f);

        if (c.played)
            source.block (ScriptedPlayHead::playing (0.0, c.bpm, c.numerator, c.denominator), 512);

        const auto target = scratch["export.mid"];
        const auto result = PatternRenderer::exportMidi (*source.processor, target);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        const auto file = readMidiFile (target);
        ASSERT_EQ (file.getNumTracks(), 5);
        EXPECT_DOUBLE_EQ (file.getTrack (0)->getEndTime(), 3.0 * c.expectedNumerator * 3840 / c.expectedDenominator);

        juce::MidiMessageSequence tempos, signatures;
        file.findAllTempoEvents (tempos);
        file.findAllTimeSigEvents (signatures);
        ASSERT_EQ (tempos.getNumEvents(), 1);
        ASSERT_EQ (signatures.getNumEvents(), 1);
        EXPECT_NEAR (tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), c.expectedSecondsPerQuarter, 1.0e-6);
        int numerator = 0, denominator = 0;
        signatures.getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
        EXPECT_EQ (numerator, c.expectedNumerator);
        EXPECT_EQ (denominator, c.expectedDenominator);

        juce::StringArray names;
        for (int t = 1; t < file.getNumTracks(); ++t)
            names.add (trackNameOf (*file.getTrack (t)));
        EXPECT_EQ (names.joinIntoString (", "), "Row 1 (C1), Row 2 (C#1), Row 4 (D#1), Row 5 (D2)");

        // The source is only read: its editor gets no state-reloaded signal.
        EXPECT_EQ (source.get (ParameterIds::loadSaveState), 0.0f);
    }
}

TEST (PatternRenderer, ExportPlaysTheSourcesProbabilityRatchetsAndSeed)
{
    // Row 0 alone over a 16-bar cycle, probability 0.5 on every beat, the third ratcheted
    // in four: the export is the processor's own render with the source's seed.
    ScratchFolder scratch;
    TestProcessor source;
    for (int r = 1; r < 5; ++r)
        source.set (ParameterIds::rhythmOnOff (r), 0.0f);
    for (int b = 1; b <= 4; ++b)
        source.set (ParameterIds::probability (0, b), 0.5f);
    source.set (ParameterIds::ratchet (0, 3), 4.0f);
    source.set (ParameterIds::beatBarsToRepeatOver (0, 1), 16.0f);

    const auto exportWithSeed = [&] (std::uint32_t seed, const char* name)
    {
        source.processor->setSeed (seed);
        EXPECT_TRUE (PatternRenderer::exportMidi (*source.processor, scratch[name]).wasOk());
        return ::noteEventsOf (*readMidiFile (scratch[name]).getTrack (1));
    };

    const auto first = exportWithSeed (3, "first.mid");
    EXPECT_EQ (exportWithSeed (3, "again.mid"), first);
    EXPECT_NE (exportWithSeed (4, "other.mid"), first);

    PatternRenderer renderer;
    juce::MemoryBlock state;
    source.processor->setSeed (3);
    source.processor->getStateInformation (state);
    ASSERT_TRUE (renderer.loadState (state).wasOk());
    RenderSettings settings;
    settings.bars = 16;
    const auto pattern = renderer.render (settings);
    ASSERT_EQ (pattern.getTracks().size(), 1u);
    EXPECT_EQ (noteEventsOf (pattern.getTracks()[0]), first);

    // Four-part groups: the note-ons of the third beat come in fours.
    int thirdBeatOns = 0;
    for (const auto& e : first)
        if (e.bytes[0] == 0x90 && e.tick % 3840 >= 1920 && e.tick % 3840 < 2880)
            ++thirdBeatOns;
    EXPECT_EQ (thirdBeatOns % 4, 0);
    EXPECT_GT (thirdBeatOns, 0);
}
