/*
 * Checks the offline renderer against hand-computed ticks, against the plug-in's MIDI export and
 * against the live processor's output. Patterns are set either directly on a PatternRenderer or on
 * a TestProcessor, whose state then reaches a renderer through a saved state block or a snapshot.
 * The results are compared as lists of tick and message bytes, at 960 ticks to the quarter. Rows
 * count from 0 and beats from 1 in the parameter calls.
 */
#include "support/RenderedFileReading.h"

#include "engine/BeatCondition.h"
#include "pattern/ParameterIds.h"
#include "state/StateTree.h"
#include "render/PatternRenderer.h"
#include "support/TestProcessor.h"

#include <cmath>

namespace
{
    // This overload hides the shared one from ordinary lookup inside the namespace, hence the
    // leading :: in its body.
    std::vector<TickEvent> noteEventsOf (const RenderedPattern::Track& track)
    {
        return ::noteEventsOf (track.events);
    }

    // The processor's state as a host saves it, read back as a render reads a state block.
    PatternValues patternOf (OstinalAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        EXPECT_NE (xml, nullptr);
        // A state that cannot be read has already failed the test above; the default pattern only
        // keeps the null pointer from being dereferenced.
        return xml != nullptr ? StateTree::patternOf (*xml).value_or (PatternValues()) : PatternValues();
    }
}

// Swing 1 on the last of four beats moves its note-off (0.4 + 1 beat step after the start)
// past the end of a one-bar render.
TEST (PatternRenderer, EndsANoteStillSoundingAtTheEndAndStartsEachRenderFromBarOne)
{
    PatternRenderer renderer;
    renderer.getPattern().set (ParameterIds::userSetSwing (0, 4), 1.0f);

    RenderSettings settings;
    settings.bars = 1;
    const auto first = renderer.render (settings);

    const auto& swung = first.getTracks().at (0);
    // Stops here if the row is silent, because back() on an empty list is undefined.
    ASSERT_FALSE (swung.notes.empty());
    // Beat 4 starts three beats into the bar, at 3 x 960 = 2880, and 960 / 8 = 120 is the delay.
    EXPECT_EQ (swung.notes.back().startTick, 2880 + 120);   // an eighth of a beat step late
    // The note's own end would come 1.4 beat steps, or 1344 ticks, after its start, which is past
    // the bar's 3840 ticks, so the render cuts it there.
    EXPECT_EQ (swung.notes.back().endTick, 3840);
    EXPECT_EQ (noteEventsOf (swung).back(), (TickEvent { 3840, { 0x80, 36, 0 } }));

    // The other rows end their last note themselves, 0.4 of a beat after it starts.
    const auto& plain = first.getTracks().at (1);
    // 0.4 x 960 = 384 ticks, which lies well inside the bar, so no cut is needed.
    EXPECT_EQ (noteEventsOf (plain).back(), (TickEvent { 2880 + 384, { 0x80, 37, 0 } }));

    // The note-off still queued for the next bar must not leak into a second render.
    const auto second = renderer.render (settings);
    for (size_t i = 0; i < first.getTracks().size(); ++i)
        EXPECT_EQ (noteEventsOf (second.getTracks()[i]), noteEventsOf (first.getTracks()[i])) << i;
}

// The longest cycle sets how many bars an export writes, so a beat that cannot sound must not
// lengthen it. The silent beats here have cycles of 4, 5 and 6 bars, all above the sounding 3, so
// counting one by mistake changes the result.
TEST (PatternRenderer, LongestBeatCycleCountsOnlySoundingBeats)
{
    PatternRenderer renderer;
    auto& p = renderer.getPattern();
    EXPECT_EQ (renderer.longestBeatCycle(), 1);

    p.set (ParameterIds::beatBarsToRepeatOver (1, 2), 3.0f);
    p.set (ParameterIds::beatBarsToRepeatOver (0, 7), 6.0f);   // beat 7 of a 4-beat row
    p.set (ParameterIds::beatBarsToRepeatOver (3, 3), 4.0f);
    p.set (ParameterIds::beatOnOff (3, 3), 0.0f);              // beat off
    p.set (ParameterIds::beatBarsToRepeatOver (2, 1), 5.0f);
    p.set (ParameterIds::rhythmOnOff (2), 0.0f);               // row off
    EXPECT_EQ (renderer.longestBeatCycle(), 3);

    // Six whole beats and a half one make seven starts, so beat 7 and its cycle of 6 bars now
    // count.
    p.set (ParameterIds::selectedNumberOfBeats (0), 6.5f);     // beat 7 now plays
    EXPECT_EQ (renderer.longestBeatCycle(), 6);
}

TEST (PatternRenderer, TakesOnlyAStateThePlugInTakes)
{
    // A well-formed element with another root name is refused.
    EXPECT_FALSE (StateTree::patternOf (juce::XmlElement ("preset")).has_value());

    // The upper-case root is taken, and so is a state that holds a seed and no parameters.
    juce::XmlElement upperCase ("STATE");
    upperCase.setAttribute ("seed", 12);
    const auto taken = StateTree::patternOf (upperCase);
    ASSERT_TRUE (taken.has_value());
    EXPECT_EQ (taken->getSeed(), 12u);
}

// The editor's export: the source's live edits, its longest cycle, its transport when usable.
TEST (PatternRenderer, ExportWritesTheCurrentStateForItsLongestCycle)
{
    // One transport seen by the plug-in before the export, and the tempo and time signature the
    // file should then hold.
    struct Case
    {
        const char* what;
        bool played;
        double bpm;
        int numerator, denominator;
        double expectedSecondsPerQuarter;
        int expectedNumerator, expectedDenominator;
    };

    // A MIDI file stores the tempo in three bytes of microseconds per quarter, at most 16.78 s. 2
    // BPM needs 30 s, so that case falls back to 120 BPM and 4/4. The file stores the denominator
    // as a power of two, so 5/3 falls back to 4/4 while 100 BPM, 0.6 s a quarter, is kept.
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
        // This three-bar cycle is the longest in the pattern and so decides the length of the
        // export.
        source.set (ParameterIds::beatBarsToRepeatOver (1, 2), 3.0f);
        source.set (ParameterIds::midiNoteNumber (4), 50.0f);
        source.set (ParameterIds::rhythmOnOff (2), 0.0f);

        // The processor learns the host's transport while it processes a block, so one block is
        // enough; without it the export uses the defaults.
        if (c.played)
            source.block (ScriptedPlayHead::playing (0.0, c.bpm, c.numerator, c.denominator), 512);

        const auto target = scratch["export.mid"];
        const auto result = source.processor->exportMidi (target);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        const auto file = readMidiFile (target);
        // One track for tempo and time signature, then one for each of the four rows that are on.
        ASSERT_EQ (file.getNumTracks(), 5);
        // A whole note is 3840 ticks, so three bars of 6/8 end at 3 x 6 x 3840 / 8 = 8640 and
        // three of 4/4 at 11520.
        EXPECT_DOUBLE_EQ (file.getTrack (0)->getEndTime(), 3.0 * c.expectedNumerator * 3840 / c.expectedDenominator);

        juce::MidiMessageSequence tempos, signatures;
        file.findAllTempoEvents (tempos);
        file.findAllTimeSigEvents (signatures);
        ASSERT_EQ (tempos.getNumEvents(), 1);
        ASSERT_EQ (signatures.getNumEvents(), 1);
        // The file holds whole microseconds, which the tolerance allows for.
        EXPECT_NEAR (tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), c.expectedSecondsPerQuarter, 1.0e-6);
        int numerator = 0, denominator = 0;
        signatures.getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
        EXPECT_EQ (numerator, c.expectedNumerator);
        EXPECT_EQ (denominator, c.expectedDenominator);

        juce::StringArray names;
        // Track 0 carries the tempo and signature, so the row names start at track 1.
        for (int t = 1; t < file.getNumTracks(); ++t)
            names.add (trackNameOf (*file.getTrack (t)));
        // Names count rows from 1, so the row switched off is the missing Row 3. Note 36 is C1,
        // which makes the edited note 50 D2.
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
    // With the other rows off, row 0 is the file's single note track, at index 1.
    for (int r = 1; r < 5; ++r)
        source.set (ParameterIds::rhythmOnOff (r), 0.0f);
    for (int b = 1; b <= 4; ++b)
        source.set (ParameterIds::probability (0, b), 0.5f);
    source.set (ParameterIds::ratchet (0, 3), 4.0f);
    // A cycle on one beat is enough to stretch the export to 16 bars, which gives the 0.5 chances
    // many draws.
    source.set (ParameterIds::beatBarsToRepeatOver (0, 1), 16.0f);

    // Sets the seed, exports and reads the notes back. The source keeps the seed of the last call.
    const auto exportWithSeed = [&] (std::uint32_t seed, const char* name)
    {
        source.processor->setSeed (seed);
        EXPECT_TRUE (source.processor->exportMidi (scratch[name]).wasOk());
        return ::noteEventsOf (*readMidiFile (scratch[name]).getTrack (1));
    };

    const auto first = exportWithSeed (3, "first.mid");
    EXPECT_EQ (exportWithSeed (3, "again.mid"), first);
    // A different seed has to change the notes, or the equality above would also hold for an
    // export that ignores the seed.
    EXPECT_NE (exportWithSeed (4, "other.mid"), first);

    // The last export left the seed at 4, so it goes back to 3 before the state is saved for the
    // direct render.
    source.processor->setSeed (3);
    PatternRenderer renderer (patternOf (*source.processor));
    RenderSettings settings;
    settings.bars = 16;
    const auto pattern = renderer.render (settings);
    ASSERT_EQ (pattern.getTracks().size(), 1u);
    EXPECT_EQ (noteEventsOf (pattern.getTracks()[0]), first);

    // Four-part groups: the note-ons of the third beat come in fours.
    int thirdBeatOns = 0;
    // The remainder by 3840 is the position in a 4/4 bar, and the third beat covers ticks 1920 to
    // 2879.
    for (const auto& e : first)
        if (e.bytes[0] == 0x90 && e.tick % 3840 >= 1920 && e.tick % 3840 < 2880)
            ++thirdBeatOns;
    // Chance decides on the whole beat, not on each ratchet part, so a bar adds either no note-ons
    // or four.
    EXPECT_EQ (thirdBeatOns % 4, 0);
    // Zero is divisible by four as well, so the check above needs at least one sounding group.
    EXPECT_GT (thirdBeatOns, 0);
}

// The render plays what the plug-in sends a host playing from bar 1, whatever block sizes the
// host and the render use, in 7/8 at 132 BPM: each pattern at each pair of block sizes.
TEST (PatternRenderer, PlaysWhatTheProcessorSendsAHostAtAnyBlockSize)
{
    // A pattern to set up on the live processor, with the number of different note numbers it must
    // produce.
    struct Pattern
    {
        const char* name;
        size_t notesSounding;
        std::function<void (TestProcessor&)> set;
    };

    const Pattern patterns[] = {
        { "half beats and swing, bar cycles, ratchets, chance, a shared note, a row on channel 10 and a row off", 3,
          [] (TestProcessor& live)
          {
              // 4.5 beats give a fifth beat that is only half as long, and its swing is set below.
              live.set (ParameterIds::selectedNumberOfBeats (0), 4.5f);
              live.set (ParameterIds::userSetSwing (0, 2), 0.5f);
              live.set (ParameterIds::userSetSwing (0, 5), -0.75f);
              // Beat 2 of row 1 repeats over three bars: it is silent in the second and plays at
              // half velocity in the third.
              live.set (ParameterIds::beatBarsToRepeatOver (1, 2), 3.0f);
              live.set (ParameterIds::barOnOff (1, 2, 2), 0.0f);
              live.set (ParameterIds::barVelocity (1, 2, 3), 0.5f);
              live.set (ParameterIds::ratchet (1, 3), 3.0f);
              live.set (ParameterIds::userSetSwing (1, 4), 1.0f);
              live.set (ParameterIds::rhythmOnOff (2), 0.0f);
              // Row 3 shares note 36 with row 0 but plays on another channel. Rows 0, 1, 3 and 4
              // therefore sound on three different notes, the count given above.
              live.set (ParameterIds::midiNoteNumber (3), 36.0f);
              live.set (ParameterIds::midiChannel (3), 10.0f);
              live.set (ParameterIds::selectedNumberOfBeats (4), 7.0f);
              for (int b = 1; b <= 7; ++b)
                  live.set (ParameterIds::probability (4, b), 0.5f);
          } },
        { "beats with their own lengths in four rows, every condition, chance feeding the previous and neighbour conditions, fill on", 5,
          [] (TestProcessor& live)
          {
              live.set (ParameterIds::fill, 1.0f);
              using C = BeatCondition;
              // Indexed by row, then by beat - 1. Entries left out of a row are zero-initialised,
              // so the loop to beat 7 stays inside the array.
              const BeatCondition conditions[][7] = {
                  { C::first, C::notFirst, C::fill, C::notFill, C::always },
                  { C::neighbour, C::notNeighbour, C::neighbour, C::notNeighbour, C::neighbour, C::notNeighbour },
                  { C::previous, C::notPrevious, C::previous, C::notPrevious },
                  { C::previous, C::fill, C::notFill },
                  { C::notNeighbour, C::neighbour, C::notPrevious },
              };
              const float beatsPerBar[] = { 4.5f, 7.0f, 5.0f, 4.0f, 3.0f };

              for (int r = 0; r < 5; ++r)
              {
                  live.set (ParameterIds::selectedNumberOfBeats (r), beatsPerBar[r]);
                  live.set (ParameterIds::lengthPerBeat (r), r == 3 ? 0.0f : 1.0f);   // row 3 keeps the row's length

                  for (int b = 1; b <= 7; ++b)
                  {
                      live.set (ParameterIds::condition (r, b), static_cast<float> (conditions[r][b - 1]));
                      // Lengths run from 0.13 to 0.91 of the unit in equal steps, so a length
                      // taken from the wrong beat shows up.
                      live.set (ParameterIds::userSetBeatLength (r, b), 0.13f * (float) b);
                      // The uncertain beats shift from row to row: beats 3 and 6 in row 0, beats 2
                      // and 5 in row 1. Conditions that look at another beat or row thus see both
                      // outcomes.
                      live.set (ParameterIds::probability (r, b), (b + r) % 3 == 0 ? 0.5f : 1.0f);
                  }
              }

              live.set (ParameterIds::userSetSwing (1, 7), 1.0f);   // a long note-off into the next bar
              live.set (ParameterIds::ratchet (2, 2), 3.0f);
          } },
    };

    struct BlockSizes
    {
        int host, render;
    };

    // The host's blocks are smaller than, equal to and larger than the render's, and sizes such as
    // 17 and 37 put the block edges at uneven places.
    const BlockSizes blockSizes[] = { { 17, 512 }, { 64, 64 }, { 512, 100 }, { 1000, 37 }, { 4096, 4096 } };

    constexpr double bpm = 132.0, sampleRate = 48000.0;
    // An eighth is 480 ticks, so a 7/8 bar has 3360 and the nine bars 30240.
    constexpr int bars = 9, ticksPerBar = 7 * 480;

    for (const auto& pattern : patterns)
    {
        for (const auto& c : blockSizes)
        {
            SCOPED_TRACE (juce::String (pattern.name) + ": " + juce::String (c.host) + "-sample host blocks, "
                          + juce::String (c.render) + "-sample render blocks");
            TestProcessor live (sampleRate, c.host);
            live.bpm = bpm;
            live.numerator = 7;
            live.denominator = 8;
            pattern.set (live);
            // Chance depends on the seed, and the snapshot below carries it into the render, so it
            // has to be set first.
            live.processor->setSeed (11);

            RenderSettings settings;
            settings.bars = bars;
            settings.bpm = bpm;
            settings.numerator = 7;
            settings.denominator = 8;
            settings.blockSize = c.render;
            // The snapshot is taken before the host starts playing, so both sides begin with the
            // same pattern.
            const auto rendered = PatternRenderer (live.processor->snapshotPattern()).render (settings);

            // A 7/8 bar is 3.5 quarters, so nine bars last 31.5 quarters or about 687272.7
            // samples, which is not a whole number.
            const auto endSample = bars * 3.5 * sampleRate * 60.0 / bpm;
            // Keyed by note number rather than by track, because the live stream does not say
            // which row sent an event and two rows can share a note.
            std::map<int, std::vector<TickEvent>> expected, actual;

            // Rounded up to cover the fraction: blocks of 4096 need 167.8, so 168 are played.
            for (const auto& e : live.play ((long long) std::ceil (endSample / c.host)))
            {
                const auto sample = static_cast<double> (e.block * c.host + e.offset);
                // Rounds to the nearest tick. One sample is 0.044 ticks here, so sample 76364, the
                // first of bar 2, gives 3360.016 and lands on 3360.
                const auto tick = static_cast<int> (std::llround (sample / sampleRate * bpm / 60.0 * 960.0));
                if (tick < bars * ticksPerBar)
                    expected[e.note()].push_back ({ tick, e.bytes });
            }

            for (const auto& track : rendered.getTracks())
                for (const auto& e : noteEventsOf (track))
                    if (e.tick < bars * ticksPerBar)   // not the render's own note-off at the end
                        actual[track.noteNumber].push_back (e);

            // Events at one tick are compared as a set.
            for (auto* events : { &actual, &expected })
                for (auto& [note, list] : *events)
                    std::sort (list.begin(), list.end());

            // A row that stayed silent on both sides would still compare equal, so the number of
            // notes is checked first.
            ASSERT_EQ (expected.size(), pattern.notesSounding);
            EXPECT_EQ (actual, expected);
        }
    }
}
