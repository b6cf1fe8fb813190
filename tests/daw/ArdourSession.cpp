/*
 * Runs Ardour's Lua scripts on the built plug-in bundles in a throwaway home folder and turns what
 * the scripts print into values the tests can check. A Recorder owns that folder: prepare() fills
 * it with the VST3 index and the Lua processors, and has to succeed before record() or run(),
 * which start a script and return its status and text as an Output. The Output's methods parse
 * that text on each call, looking for lines marked RECORDED, BAR, TEMPO or METER. Captured MIDI is
 * read from the paths the script reports, so it has to be read while the Recorder still exists.
 */
#include "ArdourSession.h"

namespace ArdourSession
{
    namespace
    {
        // A VST3 bundle keeps its binary in Contents and then a folder per architecture, so the
        // bundle itself is three parents up from the file.
        const juce::File vst3Bundle = juce::File (OSTINAL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
        const juce::File lv2Bundle (OSTINAL_LV2_BUNDLE);

        struct ProcessResult
        {
            // Tells only that the outer `env` was launched. A command that `env` or `timeout`
            // cannot find still counts as started and shows up as a nonzero exit code.
            bool started = false;
            int exitCode = -1;
            juce::String output;
        };

        // Runs a command with exactly the given environment (plus a plain PATH); `timeout` ends
        // it if it hangs, so a stuck Ardour fails the test instead of blocking it.
        ProcessResult runIsolated (const juce::StringArray& environment, const juce::StringArray& command, int timeoutSeconds)
        {
            juce::StringArray args { "env", "-i", "PATH=/usr/bin:/bin" };
            args.addArray (environment);
            // `timeout` asks the command to end after the given seconds and kills it 5 seconds
            // later if it is still there.
            args.addArray ({ "timeout", "-k", "5", juce::String (timeoutSeconds) });
            args.addArray (command);

            ProcessResult result;
            juce::ChildProcess process;
            result.started = process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
            if (result.started)
            {
                // Reading to the end of the output comes first: a child whose pipe is full would
                // block, and waiting for it before reading would never end. The exit code is read
                // once the process is gone.
                result.output = process.readAllProcessOutput();
                process.waitForProcessToFinish (-1);
                result.exitCode = static_cast<int> (process.getExitCode());
            }
            return result;
        }

        // The script's output lines that start with `prefix`, without it.
        juce::StringArray linesStartingWith (const juce::String& text, const juce::String& prefix)
        {
            juce::StringArray found;
            for (const auto& line : juce::StringArray::fromLines (text))
                if (line.startsWith (prefix))
                    found.add (line.substring (prefix.length()).trim());
            return found;
        }

        // A position as the map prints it: whole quarters, then 1,920ths of a quarter ("8:0").
        double quarters (const juce::String& wholeAndTicks)
        {
            // "8:960" gives 8 + 960 / 1,920 = 8.5 quarters.
            return wholeAndTicks.upToFirstOccurrenceOf (":", false, false).getIntValue()
                   + wholeAndTicks.fromFirstOccurrenceOf (":", false, false).getIntValue() / static_cast<double> (mapTicksPerQuarter);
        }
    }

    ScriptParameter::ScriptParameter (const juce::String& id)
    {
        // Counts the automatable parameters passed so far in catalogue order. It goes up only
        // after the comparison, so an automatable parameter with two others before it gets the
        // address "id:2".
        int automatable = 0;
        ParameterCatalogue::forEach ([&] (const juce::String& each, const ParameterFamily& f, float)
        {
            if (each == id)
            {
                address = id + ":" + juce::String (automatable);
                family = f;
            }
            if (f.automatable)
                ++automatable;
        });
    }

    ::testing::AssertionResult Output::succeeded() const
    {
        // Checked before the exit code, which is still -1 when nothing ran.
        if (! started)
            return ::testing::AssertionFailure() << "ardour7-lua did not start";

        if (exitCode != 0)
            return ::testing::AssertionFailure() << "ardour7-lua failed with status " << exitCode << " (124: timed out):\n" << text.getLastCharacters (4000);

        return ::testing::AssertionSuccess();
    }

    void forEachRecording (const Output& run, const std::vector<const char*>& formats,
                           const std::function<void (const char* format, const RecordedNotes::Recording& recording)>& check)
    {
        for (const auto* format : formats)
        {
            SCOPED_TRACE (format);
            RecordedNotes::Recording recording;
            const auto read = run.recording (format, recording);
            EXPECT_TRUE (read);

            // Moves on to the next format, so one unreadable recording does not hide the result of
            // the other.
            if (! read)
                continue;

            EXPECT_EQ (RecordedNotes::streamFaults (recording), "") << "the recorded notes, as an instrument hears them";
            check (format, recording);
        }
    }

    ::testing::AssertionResult Output::recordedFile (const char* format, juce::String& path) const
    {
        // The format's name is part of the prefix, and the trim drops the space after it, leaving
        // the bare path. Anything but exactly one such line is a failure.
        const auto found = linesStartingWith (text, juce::String ("RECORDED ") + format);
        if (found.size() != 1)
            return ::testing::AssertionFailure() << "the script reported no recording of " << format << ":\n" << text.getLastCharacters (4000);

        path = found[0];
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Output::recording (const char* format, RecordedNotes::Recording& into) const
    {
        juce::String path;
        if (auto found = recordedFile (format, path); ! found)
            return found;

        auto read = RecordedNotes::read (path);
        if (! read.has_value())
            return ::testing::AssertionFailure() << "unreadable MIDI file " << path;

        into = std::move (*read);
        return ::testing::AssertionSuccess();
    }

    std::vector<double> Output::barLines() const
    {
        std::vector<double> lines;
        // The first word after "BAR " is skipped and the position after it is converted: "BAR 3
        // 8:0" gives 8.0.
        for (const auto& bar : linesStartingWith (text, "BAR "))
            lines.push_back (quarters (bar.fromFirstOccurrenceOf (" ", false, false)));
        return lines;
    }

    std::vector<juce::int64> Output::changeSamples() const
    {
        std::vector<juce::int64> samples;
        // Only lines that name the sample they came from count as changes; other TEMPO and METER
        // lines of the map are passed over. The samples stay in the order the script printed them.
        for (const auto& line : juce::StringArray::fromLines (text))
            if ((line.startsWith ("TEMPO ") || line.startsWith ("METER ")) && line.contains (" FROM SAMPLE "))
                samples.push_back (line.fromFirstOccurrenceOf (" FROM SAMPLE ", false, false).getLargeIntValue());
        return samples;
    }

    juce::String Output::mapReport() const
    {
        juce::StringArray report;
        // Groups the lines by kind rather than in printed order, and puts back the prefix that
        // linesStartingWith() strips.
        for (const auto* prefix : { "TEMPO ", "METER ", "BAR " })
            for (const auto& line : linesStartingWith (text, prefix))
                report.add (prefix + line);
        return report.joinIntoString ("\n");
    }

    Recorder::Recorder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinal-ardour", ""))
    {
        folder.createDirectory();
    }

    Recorder::~Recorder()
    {
        // Takes the session folder with it, along with anything captured there.
        folder.deleteRecursively();
    }

    juce::StringArray Recorder::environment() const
    {
        // The scanner and the sessions share these folders, so the index saved by prepare() is
        // there for later runs, and the user's own Ardour settings stay out of it.
        return { "HOME=" + folder.getFullPathName(),
                 "XDG_CONFIG_HOME=" + folder.getChildFile (".config").getFullPathName(),
                 "XDG_CACHE_HOME=" + folder.getChildFile (".cache").getFullPathName(),
                 "XDG_DATA_HOME=" + folder.getChildFile (".local/share").getFullPathName() };
    }

    ::testing::AssertionResult Recorder::prepare()
    {
        if (! juce::File (ARDOUR_LUA).existsAsFile())
            return ::testing::AssertionFailure() << ARDOUR_LUA << " is missing: scripts/install-deps.sh installs Ardour";

        if (! vst3Bundle.isDirectory() || ! lv2Bundle.isDirectory())
            return ::testing::AssertionFailure() << "the bundles are not built: " << vst3Bundle.getFullPathName() << ", " << lv2Bundle.getFullPathName();

        // The scanner exits with 0 even when the bundle does not load, so its report is checked.
        auto scanEnvironment = environment();
        // The environment starts empty, so the loader is pointed at the scanner's own folder for
        // shared libraries.
        scanEnvironment.add ("LD_LIBRARY_PATH=" + juce::File (ARDOUR_VST3_SCANNER).getParentDirectory().getFullPathName());
        const auto scan = runIsolated (scanEnvironment, { ARDOUR_VST3_SCANNER, "-f", vst3Bundle.getFullPathName() }, 60);

        if (! scan.output.contains ("Found Plugin: Ostinal") || ! scan.output.contains ("Saved VST3 plugin cache"))
            return ::testing::AssertionFailure() << ARDOUR_VST3_SCANNER << " did not index " << vst3Bundle.getFullPathName() << ":\n" << scan.output;

        // The Lua processors the sessions put around the plug-in, where Ardour looks for the
        // user's scripts.
        const auto scripts = folder.getChildFile (".config/ardour7/scripts");
        // Creates the missing parent folders as well.
        if (! scripts.createDirectory())
            return ::testing::AssertionFailure() << "could not create " << scripts.getFullPathName();
        for (const auto& script : juce::File (OSTINAL_DAW_SCRIPTS).getChildFile ("dsp").findChildFiles (juce::File::findFiles, false, "*.lua"))
            if (! script.copyFileTo (scripts.getChildFile (script.getFileName())))
                return ::testing::AssertionFailure() << "could not copy " << script.getFullPathName();

        return ::testing::AssertionSuccess();
    }

    Output Recorder::record (const juce::StringArray& arguments)
    {
        return run ("record_pattern.lua", arguments);
    }

    Output Recorder::run (const char* script, const juce::StringArray& arguments)
    {
        auto sessionEnvironment = environment();
        // Both search paths name the folder that holds the bundle, not the bundle itself.
        sessionEnvironment.add ("VST3_PATH=" + vst3Bundle.getParentDirectory().getFullPathName());
        sessionEnvironment.add ("LV2_PATH=" + lv2Bundle.getParentDirectory().getFullPathName());

        // The scripts take their arguments by position: the session folder, then the caller's,
        // then the plug-in to load for each format. A 4/4 recording of two bars at 97 BPM passes
        // "97 4 4 2" in the middle.
        juce::StringArray command { ARDOUR_LUA, juce::File (OSTINAL_DAW_SCRIPTS).getChildFile (script).getFullPathName(), folder.getChildFile ("session").getFullPathName() };
        command.addArray (arguments);
        command.addArray ({ "VST3=Ostinal", juce::String ("LV2=") + OSTINAL_LV2_URI });

        // A script still running after 120 seconds is ended, and succeeded() then reports status
        // 124.
        const auto run = runIsolated (sessionEnvironment, command, 120);
        return { run.started, run.exitCode, run.output };
    }
}
