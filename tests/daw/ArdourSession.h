#pragma once

#include "RecordedNotes.h"
#include "pattern/ParameterCatalogue.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// One run of a session script (tests/daw/record_pattern.lua, play_live.lua) in Debian's Ardour 7.3, headless, recording the built
// VST3 and LV2 bundles side by side, and what the script reported.
namespace ArdourSession
{
    // Ardour's engine block size in these sessions (the script sets it).
    constexpr int blockSize = 1024;
    constexpr int sampleRate = 48000;

    // Ardour's tempo map counts 1,920 ticks to the quarter note, and keeps captured MIDI event
    // times on that grid.
    constexpr int mapTicksPerQuarter = 1920;

    // A parameter as the session scripts find it, "ID:VST3_INDEX": in the LV2 by its ID, in the
    // VST3 by its number among the control ports Ardour makes of the parameters hosts may
    // automate (the catalogue's order).
    struct ScriptParameter
    {
        juce::String address;
        ParameterFamily family {};

        explicit ScriptParameter (const juce::String& id);

        // The script's argument that sets the parameter to a value, given as a fraction of the
        // parameter's range (Ardour scales a VST3's controls 0 to 1, an LV2's as the plug-in does).
        juce::String set (float value) const { return setToFraction ((value - family.start) / (family.end - family.start)); }
        juce::String setToFraction (float fraction) const { return "PARAM=" + address + ":" + juce::String (fraction); }
    };

    struct Output
    {
        bool started = false;
        int exitCode = -1;
        juce::String text;

        // Whether the script ran and ended with status 0; the end of its output where not.
        ::testing::AssertionResult succeeded() const;

        // The captured MIDI file of a format ("VST3", "LV2"); an empty path when Ardour kept no
        // file because no MIDI reached the recorder. Fails when the script reported nothing.
        ::testing::AssertionResult recordedFile (const char* format, juce::String& path) const;

        // The captured MIDI file of a format, read; fails when there is none or it cannot be read.
        ::testing::AssertionResult recording (const char* format, RecordedNotes::Recording& into) const;

        // The bar lines the session's tempo map gives, in quarter notes from the session start
        // ("BAR" lines: bars 1 to BARS + 1).
        std::vector<double> barLines() const;

        // The samples at which the map put each tempo or meter change ("... FROM SAMPLE n").
        std::vector<juce::int64> changeSamples() const;

        // The script's own lines about the map, for failure messages.
        juce::String mapReport() const;
    };

    // For each format ("VST3", "LV2"), reads the run's recording of it and checks the notes as
    // an instrument hears them; `check` then looks at the recording.
    void forEachRecording (const Output& run, const std::vector<const char*>& formats,
                           const std::function<void (const char* format, const RecordedNotes::Recording& recording)>& check);

    // A temporary home for Ardour's configuration, caches and the session, so no user setting
    // is read and every run starts the same. Deleted with everything in it.
    class Recorder
    {
    public:
        Recorder();
        ~Recorder();

        // Checks that Ardour and both bundles are there, puts the VST3 into Ardour's plug-in
        // cache, the only place Ardour loads a VST3 from, and the test's Lua processors
        // (tests/daw/dsp) into the user's script folder.
        ::testing::AssertionResult prepare();

        // Runs the script with SESSION_DIR, then `arguments` (BPM NUMERATOR DENOMINATOR BARS and
        // any changes, parameters and automation), then both bundles.
        Output record (const juce::StringArray& arguments);

        // Runs another session script of tests/daw the same way.
        Output run (const char* script, const juce::StringArray& arguments);

    private:
        juce::File folder;

        juce::StringArray environment() const;
    };
}
