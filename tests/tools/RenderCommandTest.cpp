/*
 * Runs the render command on argument lists and compares its exit status, its text output and the
 * MIDI file it writes with expected values. Most tests call RenderCommand::run in-process through
 * runCommand; the last two start the built executable. Input presets and state blocks come from a
 * TestProcessor whose parameters are set first and whose state is then saved, so parameters and
 * seed must be in place before saving. Two tests also play that processor block by block and turn
 * sample positions into ticks themselves, which gives a result to compare that does not pass
 * through the command. Each test writes into its own ScratchFolder.
 */
#include "support/RenderedFileReading.h"

#include "engine/BeatCondition.h"
#include "pattern/ParameterIds.h"
#include "tools/render/RenderCommand.h"
#include "state/RegularFile.h"
#include "support/TestProcessor.h"

#include <cmath>
#include <sstream>

#include <sys/stat.h>

namespace
{
    // The tests expect status 0 for a written file, 2 for arguments that are wrong in themselves,
    // and 1 for a path that cannot be read or written.
    struct Outcome
    {
        int status;
        std::string out, err;
    };

    // Both streams are new for each call, so text from an earlier run cannot satisfy a later
    // check.
    Outcome runCommand (const juce::StringArray& arguments)
    {
        std::ostringstream out, err;
        const auto status = RenderCommand::run (arguments, out, err);
        return { status, out.str(), err.str() };
    }

    // Groups by note number (the second byte) across tracks instead of by track. Rows that share a
    // note end up in one track, and live events carry no track at all, so the note is the key both
    // sides have in common.
    std::map<int, std::vector<TickEvent>> noteEventsByNote (const juce::MidiFile& file)
    {
        std::map<int, std::vector<TickEvent>> byNote;
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto& e : noteEventsOf (*file.getTrack (t)))
                byNote[e.bytes[1]].push_back (e);
        return byNote;
    }

    // Takes the state a host would save and unwraps its XML into a plain file. The return type has
    // to stay void because ASSERT_ macros return without a value. They leave this helper, not the
    // calling test, so after a failed write the caller still goes on.
    void writePreset (OstinalAudioProcessor& processor, const juce::File& file)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        ASSERT_TRUE (xml->writeTo (file));
    }
}

// No preset is given, so this pins the defaults: 120 BPM, 4/4, five rows on notes 36 to 40 and
// four beats each.
TEST (RenderCommand, DefaultPatternForOneBarPlaysEveryBeatOfEveryRow)
{
    ScratchFolder scratch;
    const auto target = scratch["default.mid"];
    const auto outcome = runCommand ({ "--bars", "1", target.getFullPathName() });
    ASSERT_EQ (outcome.status, 0) << outcome.err;
    EXPECT_EQ (outcome.err, "");

    const auto file = readMidiFile (target);
    EXPECT_EQ (file.getTimeFormat(), 960);
    // Track 0 is followed by one track per row, so row r, counted from 0, is read from track r +
    // 1.
    ASSERT_EQ (file.getNumTracks(), 6);

    juce::MidiMessageSequence tempos, signatures;
    file.findAllTempoEvents (tempos);
    file.findAllTimeSigEvents (signatures);
    ASSERT_EQ (tempos.getNumEvents(), 1);
    EXPECT_DOUBLE_EQ (tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5);
    ASSERT_EQ (signatures.getNumEvents(), 1);
    // The bytes are a standard time signature event: type 0x58, length 4, numerator 4, denominator
    // as a power of two (2 for quarter notes), 24 MIDI clocks per click and 8 thirty-second notes
    // per quarter.
    EXPECT_EQ (tickEvent (signatures.getEventPointer (0)->message), (TickEvent { 0, { 0xff, 0x58, 4, 4, 2, 24, 8 } }));

    const char* names[] = { "Row 1 (C1)", "Row 2 (C#1)", "Row 3 (D1)", "Row 4 (D#1)", "Row 5 (E1)" };

    for (int row = 0; row < 5; ++row)
    {
        SCOPED_TRACE (row);
        const auto& track = *file.getTrack (row + 1);
        const auto note = 36 + row;
        EXPECT_EQ (trackNameOf (track), names[row]);

        // Note-ons on every quarter note at velocity 95 (0.75 x 127), each 0.4 of a beat long.
        std::vector<TickEvent> expected;
        for (int beat = 0; beat < 4; ++beat)
        {
            expected.push_back ({ beat * 960, { 0x90, note, 95 } });
            // 0.4 x 960 = 384 ticks, so the second beat starts at 960 and ends at 1344.
            expected.push_back ({ beat * 960 + 384, { 0x80, note, 0 } });
        }
        EXPECT_EQ (noteEventsOf (track), expected);

        // Every track lasts exactly the rendered bar.
        EXPECT_DOUBLE_EQ (track.getEndTime(), 3840.0);
    }

    // A 4/4 bar is drawn as 16 cells of 240 ticks. A note of 384 ticks fills its first cell (x)
    // and reaches into the second (-), and the other two cells of the beat stay empty.
    EXPECT_NE (outcome.out.find ("Row 1 (C1)  |x-..x-..x-..x-..|\n"), std::string::npos) << outcome.out;
    EXPECT_NE (outcome.out.find ("Row 5 (E1)  |x-..x-..x-..x-..|\n"), std::string::npos) << outcome.out;
}

// What the file holds is what a host receives from the processor block by block.
TEST (RenderCommand, PresetRenderAgreesWithTheProcessorPlayedBlockByBlock)
{
    // Seven bars run the 3-bar cycles twice and enter them a third time, so the wrap back to the
    // cycle's first bar is covered. The block size is used for the live run and passed to the
    // command as well.
    constexpr double bpm = 132.0, sampleRate = 48000.0;
    constexpr int blockSize = 256, bars = 7, ticksPerBar = 3 * 960;

    // The transport fields are set to the same values that the command gets as --tempo and
    // --time-signature; the two have to be changed together.
    TestProcessor live (sampleRate, blockSize);
    live.bpm = bpm;
    live.numerator = 3;
    live.denominator = 4;

    // In a 3/4 bar, 4.5 beats do not line up with quarter notes, and the fifth beat is only half
    // as long as the others.
    live.set (ParameterIds::selectedNumberOfBeats (0), 4.5f);
    live.set (ParameterIds::userSetSwing (0, 2), 0.5f);
    live.set (ParameterIds::userSetSwing (0, 5), -0.75f);          // the half beat, swung early
    live.set (ParameterIds::beatBarsToRepeatOver (1, 2), 3.0f);    // a 3-bar cycle, silent in its second bar
    live.set (ParameterIds::barOnOff (1, 2, 2), 0.0f);
    live.set (ParameterIds::barVelocity (1, 2, 3), 0.5f);
    live.set (ParameterIds::userSetSwing (1, 3), 1.0f);            // note-off wraps into the next bar
    live.set (ParameterIds::userSetSwing (1, 1), -1.0f);           // note-on before the bar line
    live.set (ParameterIds::beatBarsToRepeatOver (1, 1), 3.0f);
    live.set (ParameterIds::barOnOff (1, 1, 3), 0.0f);
    live.set (ParameterIds::rhythmOnOff (2), 0.0f);
    live.set (ParameterIds::midiNoteNumber (3), 36.0f);            // shares row 1's note
    live.set (ParameterIds::selectedNumberOfBeats (4), 7.0f);
    live.set (ParameterIds::beatLength (4), 0.9f);

    ScratchFolder scratch;
    // Saved after the last parameter change, so the command starts from the same pattern as the
    // live processor.
    writePreset (*live.processor, scratch["swing.ostnl"]);

    const auto target = scratch["swing.mid"];
    const auto outcome = runCommand ({ "--preset", scratch["swing.ostnl"].getFullPathName(), "--bars", juce::String (bars),
                                       "--tempo", "132", "--time-signature", "3/4", "--block-size", juce::String (blockSize),
                                       target.getFullPathName() });
    ASSERT_EQ (outcome.status, 0) << outcome.err;

    const auto file = readMidiFile (target);
    juce::StringArray names;
    for (int t = 1; t < file.getNumTracks(); ++t)
        names.add (trackNameOf (*file.getTrack (t)));
    // Rows 1 and 4 both play note 36 and are merged into one track named after both. Row 3 is
    // switched off and gets no track, so four tracks remain with track 0 included.
    EXPECT_EQ (names.joinIntoString (", "), "Rows 1+4 (C1), Row 2 (C#1), Row 5 (E1)");

    // The live run, with sample times turned into ticks here on their own.
    const auto endSample = bars * 3.0 * sampleRate * 60.0 / bpm;
    // Rounded up so that the last bar is complete: 7 bars last about 458181.8 samples, or 1789.8
    // blocks, and 1790 are played. The last block therefore runs a little past the end of the
    // render.
    const auto numBlocks = static_cast<long long> (std::ceil (endSample / blockSize));
    std::map<int, std::vector<TickEvent>> expected;

    for (const auto& e : live.play (numBlocks))
    {
        // An event's offset counts from the start of its own block, so the samples of the blocks
        // before it are added.
        const auto sample = static_cast<double> (e.block * blockSize + e.offset);
        // Rounding to the nearest tick is needed because events sit on whole samples. The second
        // quarter note is due at sample 21818.18; sample 21818 converts to 959.99, which must
        // become 960 and not 959.
        const auto tick = static_cast<int> (std::llround (sample / sampleRate * bpm / 60.0 * 960.0));
        // Drops what the last block holds beyond the final bar line, at tick 7 x 2880 = 20160.
        if (tick < bars * ticksPerBar)
            expected[e.note()].push_back ({ tick, e.bytes });
    }

    // Events at one tick are compared as a set: a file reader may reorder them.
    auto actual = noteEventsByNote (file);
    // Both maps get the same treatment, but the removal below can only affect the file's events,
    // since live events at the end tick were already left out above.
    for (auto* events : { &actual, &expected })
        for (auto& [note, list] : *events)
        {
            std::sort (list.begin(), list.end());
            if (! list.empty() && list.back().tick == bars * ticksPerBar)
                list.pop_back();   // the render's own note-off at the very end, checked elsewhere
        }

    // Without this, two runs that both lost row 2 would still compare as equal.
    ASSERT_FALSE (expected[37].empty());
    EXPECT_EQ (actual, expected);
}

TEST (RenderCommand, SeedPicksTheProbabilityDrawsAndTheRenderAgreesWithTheProcessor)
{
    // Row 0 alone: four beats at probability 0.5, the second one ratcheted in three; the
    // preset carries seed 5.
    constexpr int blockSize = 512, bars = 16;
    TestProcessor live (48000.0, blockSize);
    for (int r = 1; r < 5; ++r)
        live.set (ParameterIds::rhythmOnOff (r), 0.0f);
    for (int b = 1; b <= 4; ++b)
        live.set (ParameterIds::probability (0, b), 0.5f);
    live.set (ParameterIds::ratchet (0, 2), 3.0f);
    // The seed is part of the saved state, so it has to be set before the preset is written.
    live.processor->setSeed (5);

    ScratchFolder scratch;
    writePreset (*live.processor, scratch["chance.ostnl"]);

    // Returns the events of note 36, which row 0 plays by default. Each call writes a file of its
    // own. A failed run is reported with EXPECT_ because a lambda that returns a value cannot use
    // ASSERT_. The return copies the list, so it outlives the temporary map.
    const auto render = [&] (const char* name, const juce::StringArray& extra)
    {
        juce::StringArray arguments { "--preset", scratch["chance.ostnl"].getFullPathName(), "--bars", juce::String (bars),
                                      "--block-size", juce::String (blockSize) };
        arguments.addArray (extra);
        arguments.add (scratch[name].getFullPathName());
        const auto outcome = runCommand (arguments);
        EXPECT_EQ (outcome.status, 0) << outcome.err;
        return noteEventsByNote (readMidiFile (scratch[name]))[36];
    };

    // Without --seed the preset's own seed 5 applies, so this list must match the two renders that
    // ask for 5. Seed 6 must give another list, which shows that the option really overrides the
    // preset.
    const auto own = render ("own.mid", {});
    EXPECT_EQ (render ("five.mid", { "--seed", "5" }), own);
    EXPECT_EQ (render ("again.mid", { "--seed", "5" }), own);
    EXPECT_NE (render ("six.mid", { "--seed", "6" }), own);

    // The processor played block by block with the same seed sends the same note-ons.
    std::vector<int> liveOns, renderedOns;
    // At 120 BPM and 48000 Hz a 4/4 bar lasts 96000 samples, so 16 bars are exactly 3000 blocks of
    // 512.
    const auto numBlocks = (long long) std::ceil (bars * 96000.0 / blockSize);
    for (const auto& e : live.play (numBlocks))
    {
        // The factor 2.0 is quarter notes per second at 120 BPM: sample 24000 is 0.5 seconds, one
        // quarter note, tick 960.
        const auto tick = (int) std::llround ((double) (e.block * blockSize + e.offset) / 48000.0 * 2.0 * 960.0);
        if (e.isNoteOn() && tick < bars * 4 * 960)
            liveOns.push_back (tick);
    }
    // In MIDI a note-on with velocity 0 means note-off, so it must not be counted as a start.
    for (const auto& e : own)
        if (e.bytes[0] == 0x90 && e.bytes[2] > 0)
            renderedOns.push_back (e.tick);

    // Half of 16 bars x (3 single beats + one group of 3 parts), within a generous band.
    EXPECT_GT (renderedOns.size(), 40u);
    // If every beat played there would be 16 x 6 = 96 note-ons, so a render that ignores the
    // probability fails here.
    EXPECT_LT (renderedOns.size(), 80u);
    EXPECT_EQ (renderedOns, liveOns);
}

TEST (RenderCommand, FillPlaysTheFillBeatsInsteadOfTheOthersInEveryBar)
{
    // Row 0 alone, four beats: the second plays only in a fill, the third only outside one.
    TestProcessor source;
    for (int r = 1; r < 5; ++r)
        source.set (ParameterIds::rhythmOnOff (r), 0.0f);
    source.set (ParameterIds::condition (0, 2), static_cast<float> (BeatCondition::fill));
    source.set (ParameterIds::condition (0, 3), static_cast<float> (BeatCondition::notFill));

    ScratchFolder scratch;
    writePreset (*source.processor, scratch["fill.ostnl"]);

    struct Case
    {
        juce::StringArray extra;
        // Ticks are relative to the bar line; bar b, counted from 0, adds b x 3840 to each.
        std::vector<int> ticksInBar;   // of the note-ons, in every bar
    };

    // The four beats start at 0, 960, 1920 and 2880. Without the option the second is missing,
    // with it the third; the beats without a condition play in both cases.
    const Case cases[] = {
        { {}, { 0, 1920, 2880 } },
        { { "--fill" }, { 0, 960, 2880 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.extra.joinIntoString (" "));
        juce::StringArray arguments { "--preset", scratch["fill.ostnl"].getFullPathName(), "--bars", "3" };
        arguments.addArray (c.extra);
        arguments.add (scratch["fill.mid"].getFullPathName());
        const auto outcome = runCommand (arguments);
        ASSERT_EQ (outcome.status, 0) << outcome.err;
        // Comparing two booleans checks both directions: the summary mentions the fill when --fill
        // was given, and does not mention it otherwise.
        EXPECT_EQ (outcome.out.find (", fill on) written to") != std::string::npos, c.extra.contains ("--fill")) << outcome.out;

        std::vector<int> expected, ons;
        for (int bar = 0; bar < 3; ++bar)
            for (auto tick : c.ticksInBar)
                expected.push_back (bar * 3840 + tick);
        auto byNote = noteEventsByNote (readMidiFile (scratch["fill.mid"]));
        for (const auto& e : byNote[36])
            if (e.bytes[0] == 0x90 && e.bytes[2] > 0)
                ons.push_back (e.tick);
        // The whole list is compared, so an additional note-on in any bar fails just as a missing
        // one does.
        EXPECT_EQ (ons, expected);
    }

    EXPECT_NE (runCommand ({ "--help" }).out.find ("--fill "), std::string::npos);
}

// Unlike a preset, which is XML text, the state file holds the processor's binary block byte for
// byte.
TEST (RenderCommand, RendersASavedHostStateBlock)
{
    ScratchFolder scratch;
    TestProcessor source;
    source.set (ParameterIds::rhythmOnOff (0), 0.0f);
    source.set (ParameterIds::selectedNumberOfBeats (1), 3.0f);

    juce::MemoryBlock state;
    source.processor->getStateInformation (state);
    ASSERT_TRUE (scratch["project.state"].replaceWithData (state.getData(), state.getSize()));

    const auto target = scratch["project.mid"];
    const auto outcome = runCommand ({ "--state", scratch["project.state"].getFullPathName(), "--bars", "2", target.getFullPathName() });
    ASSERT_EQ (outcome.status, 0) << outcome.err;

    const auto file = readMidiFile (target);
    // Row 1 is off, so four row tracks follow track 0 and the first of them belongs to row 2.
    ASSERT_EQ (file.getNumTracks(), 5);
    EXPECT_EQ (trackNameOf (*file.getTrack (1)), "Row 2 (C#1)");
    EXPECT_EQ (noteEventsOf (*file.getTrack (1)).size(), 2u * 3u * 2u);   // 3 notes a bar, on and off
    // Three beats in a 4/4 bar are 1280 ticks apart and do not fall on the 240-tick cells. The
    // second starts in cell 5 (1280 / 240 = 5.3) and ends after 512 ticks in cell 7, hence x-- at
    // cells 5 to 7.
    EXPECT_NE (outcome.out.find ("Row 2 (C#1) |x--..x--..x--...|x--..x--..x--...|"), std::string::npos) << outcome.out;
}

TEST (RenderCommand, RejectsBadInputWithAMessageAndLeavesTheTargetAlone)
{
    ScratchFolder scratch;
    const auto target = scratch["out.mid"];
    const auto out = target.getFullPathName();

    // The six inputs made from here on and out.mid are the seven entries counted at the end of the
    // test; another input file needs that number raised.
    ASSERT_TRUE (scratch["notes.txt"].replaceWithText ("not xml at all <"));
    ASSERT_TRUE (scratch["other.ostnl"].replaceWithText ("<?xml version=\"1.0\"?>\n<preset><PARAM id=\"x\" value=\"1\"/></preset>\n"));
    // Opens with the same four characters as a real JUCE state block, so checking those alone
    // would let it through.
    ASSERT_TRUE (scratch["garbage.state"].replaceWithText ("VC2! but not a state block"));
    juce::MemoryBlock otherRoot;
    // A well-formed block with the wrong root element: it decodes, and is refused for its root's
    // name.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("preset"), otherRoot);
    ASSERT_TRUE (scratch["other.state"].replaceWithData (otherRoot.getData(), otherRoot.getSize()));
    ASSERT_TRUE (scratch["folder"].createDirectory());
    // Well-formed XML with the right root, so its size is the only reason left to refuse it. The
    // two tags put it 15 bytes over the limit.
    ASSERT_TRUE (scratch["huge.ostnl"].replaceWithText ("<state>" + juce::String::repeatedString (" ", (int) RegularFile::maxBytes) + "</state>"));
    const auto preset = [&] (const char* name) { return scratch[name].getFullPathName(); };

    struct Case
    {
        juce::StringArray arguments;
        int status;
        const char* message;
    };

    // Limits are tried just outside their range: 2147483648 is one more than the largest seed. A
    // value such as -4 directly after an option must be read as that option's value, not as
    // another option. For the half-bar rule, 240 BPM gives 0.25 seconds per quarter note, so two
    // of them at 48000 Hz are 24000 samples, fewer than the 30000 asked for.
    const Case cases[] = {
        { { out, "--bars", "0" }, 2, "bars must be from 1 to 10000 (got 0)" },
        { { "--bars", "-4", out }, 2, "bars must be from 1 to 10000 (got -4)" },
        { { "--bars", "2.5", out }, 2, "--bars needs a whole number, not \"2.5\"" },
        { { "--tempo", "0", out }, 2, "tempo must be from 4 to 1000 BPM (got 0)" },
        { { "--tempo", "-120", out }, 2, "tempo must be from 4 to 1000 BPM (got -120)" },
        { { "--tempo", "fast", out }, 2, "--tempo needs a number of beats per minute, not \"fast\"" },
        { { "--tempo", "nan", out }, 2, "--tempo needs a number of beats per minute, not \"nan\"" },
        { { "--sample-rate", "0", out }, 2, "sample rate must be from 8000 to 768000 Hz (got 0)" },
        { { "--sample-rate", "44100.5", out }, 2, "--sample-rate needs a whole number of hertz, not \"44100.5\"" },
        { { "--block-size", "0", out }, 2, "block size must be from 1 to 65536 samples (got 0)" },
        { { "--block-size", "-512", out }, 2, "block size must be from 1 to 65536 samples (got -512)" },
        { { "--block-size", "30000", "--tempo", "240", out }, 2, "block size 30000 is longer than half a bar (24000 samples" },
        { { "--time-signature", "4/3", out }, 2, "denominator must be 1, 2, 4, 8, 16, 32 or 64 (got 3)" },
        { { "--time-signature", "0/4", out }, 2, "numerator must be from 1 to 32 (got 0)" },
        { { "--time-signature", "7", out }, 2, "--time-signature needs the form N/D" },
        { { "--bars" }, 2, "--bars needs a value" },
        { { "--seed", "-3", out }, 2, "--seed needs a whole number from 0 to 2147483647, not \"-3\"" },
        { { "--seed", "2147483648", out }, 2, "--seed needs a whole number from 0 to 2147483647" },
        { { "--seed", "lucky", out }, 2, "--seed needs a whole number from 0 to 2147483647" },
        { { "--loop", "2", out }, 2, "unknown option --loop" },
        { {}, 2, "no output file given" },
        { { out, scratch["second.mid"].getFullPathName() }, 2, "one output file expected, got 2" },
        { { "--preset", preset ("other.ostnl"), "--state", preset ("other.state"), out }, 2, "give either --preset or --state, not both" },
        { { "--preset", preset ("missing.ostnl"), out }, 1, "missing.ostnl: no such file" },
        { { "--preset", preset ("notes.txt"), out }, 1, "notes.txt: not an XML file" },
        { { "--preset", preset ("other.ostnl"), out }, 1, "its root element is <preset>, not <state>" },
        { { "--state", preset ("garbage.state"), out }, 1, "garbage.state: not a host state block of this plug-in" },
        { { "--state", preset ("other.state"), out }, 1, "its root element is <preset>, not <state>" },
        { { "--preset", preset ("folder"), out }, 1, "folder: a folder, not a file" },
        { { "--preset", preset ("huge.ostnl"), out }, 1, "huge.ostnl: larger than 4 MB" },
        { { "--state", preset ("huge.ostnl"), out }, 1, "huge.ostnl: larger than 4 MB" },
        { { scratch["no-such-folder/out.mid"].getFullPathName() }, 1, "cannot write" },
        { { scratch["folder"].getFullPathName() }, 1, "is a folder" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        // Written anew for every case, so a target that was emptied, replaced or deleted is blamed
        // on the arguments that did it.
        ASSERT_TRUE (target.replaceWithText ("previous render"));

        const auto outcome = runCommand (c.arguments);
        EXPECT_EQ (outcome.status, c.status);
        EXPECT_NE (outcome.err.find (c.message), std::string::npos) << outcome.err;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ (outcome.err.rfind ("ostinal-render: ", 0), 0u) << outcome.err;
        EXPECT_EQ (outcome.out, "");
        EXPECT_EQ (target.loadFileAsString(), "previous render");
    }

    // Nothing but the inputs was left behind: no temporary or partial files.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 7);
}

// The built tool itself, as the README runs it.
TEST (RenderCommand, BuiltToolWritesTheFileAndReportsErrorsThroughItsExitStatus)
{
    // Found relative to the test executable: up from its folder, then down into tools/render. This
    // ties the test to the layout of the build tree.
    const auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getSiblingFile ("tools/render/ostinal-render");
    ASSERT_TRUE (tool.existsAsFile()) << "build the ostinal-render target: " << tool.getFullPathName();

    ScratchFolder scratch;
    const auto target = scratch["default.mid"];

    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { tool.getFullPathName(), "--bars", "4", target.getFullPathName() }));
    // Reads until the tool closes its output and only then waits for the exit. In the other order,
    // a tool with more output than the pipe holds would block while this test waits for it.
    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
    EXPECT_EQ (run.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("Row 3 (D1)  |x-..x-..x-..x-..|x-..x-..x-..x-..|x-..x-..x-..x-..|x-..x-..x-..x-..|")) << output;
    EXPECT_EQ (readMidiFile (target).getTrack (0)->getEndTime(), 4 * 3840.0);

    juce::ChildProcess failing;
    // A wrong argument, so the process must end with 2, the same status that the in-process tests
    // expect.
    ASSERT_TRUE (failing.start (juce::StringArray { tool.getFullPathName(), "--tempo", "0", target.getFullPathName() }));
    const auto error = failing.readAllProcessOutput();
    ASSERT_TRUE (failing.waitForProcessToFinish (60000));
    EXPECT_EQ (failing.getExitCode(), 2u);
    EXPECT_TRUE (error.contains ("tempo must be from 4 to 1000 BPM")) << error;
}

// A preset or state path that is a FIFO (opening it would wait for a writer for ever) or a link
// to /dev/zero (it never ends) is refused at once by the built tool: exit status 1 and the
// reason on stderr. A tool that hangs is killed and fails the test.
TEST (RenderCommand, BuiltToolRefusesAFifoAndAnEndlessDeviceAtOnce)
{
    const auto tool = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getSiblingFile ("tools/render/ostinal-render");
    ASSERT_TRUE (tool.existsAsFile()) << "build the ostinal-render target: " << tool.getFullPathName();

    ScratchFolder scratch;
    // Mode 0600 lets the owner open the pipe for reading and writing, so permissions are not what
    // makes the tool refuse it.
    ASSERT_EQ (mkfifo (scratch["x.ostnl"].getFullPathName().toRawUTF8(), 0600), 0);
    // The file object is what the link points to, and the argument is the link to be created.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (scratch["y.ostnl"], true));
    const auto target = scratch["out.mid"];

    // Two options with two inputs give four runs, since presets and state blocks must both be
    // refused this way.
    for (const auto* option : { "--preset", "--state" })
    {
        for (const auto* input : { "x.ostnl", "y.ostnl" })
        {
            SCOPED_TRACE (juce::String (option) + " " + input);
            juce::ChildProcess run;
            // Only stderr is captured, so the message below cannot be satisfied by text on stdout.
            ASSERT_TRUE (run.start (juce::StringArray { tool.getFullPathName(), option, scratch[input].getFullPathName(), target.getFullPathName() },
                                    juce::ChildProcess::wantStdErr));

            // Here the wait comes before the read, because reading from a hung tool would block
            // without a time limit. The error is short enough to stay in the pipe until it is
            // read.
            if (! run.waitForProcessToFinish (60000))
            {
                // FAIL leaves the test at once, so the process has to be killed first or it would
                // go on running.
                run.kill();
                FAIL() << "the tool did not return";
            }

            EXPECT_EQ (run.getExitCode(), 1u);
            const auto error = run.readAllProcessOutput();
            EXPECT_TRUE (error.contains (scratch[input].getFullPathName() + ": not a regular file")) << error;
            EXPECT_FALSE (target.exists());
        }
    }
}
