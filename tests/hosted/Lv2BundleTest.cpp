/*
 * Runs lv2ls and lv2info as child processes and checks their text for the plug-in's URI, name,
 * author and ports, then counts the MIDI ports in the bundle's own dsp.ttl. Both tests get the
 * tools' output through one helper, which sets the LV2 search path for the child process.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Checks the LV2 bundle with the system's LV2 tools, which find plug-ins the way LV2 hosts do.
namespace
{
    juce::String run (const juce::String& command)
    {
        // LV2_PATH takes the folder that holds the bundle, not the bundle itself.
        const auto lv2Path = juce::File (OSTINAL_LV2_BUNDLE).getParentDirectory().getFullPathName();
        juce::ChildProcess process;
        juce::StringArray args { "env", "LV2_PATH=" + lv2Path };
        args.addTokens (command, " ", "");

        // If the process can't be started, the caller gets this text as output, so its first
        // expectation fails and prints it.
        if (! process.start (args))
            return "could not run " + command;

        auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        return output;
    }
}

TEST (Lv2Bundle, IsListedUnderItsAbsoluteUri)
{
    const auto uris = juce::StringArray::fromLines (run ("lv2ls").trim());
    EXPECT_TRUE (uris.contains (OSTINAL_LV2_URI)) << uris.joinIntoString ("\n");
}

TEST (Lv2Bundle, DescribesAMidiEffectWithMidiPorts)
{
    const auto info = run (juce::String ("lv2info ") + OSTINAL_LV2_URI);
    EXPECT_TRUE (info.contains ("Name:              Ostinal")) << info.substring (0, 2000);
    EXPECT_TRUE (info.contains ("Author:            Kelderwickor"));
    EXPECT_TRUE (info.contains ("Symbol:      in"));
    EXPECT_TRUE (info.contains ("Symbol:      out"));
    EXPECT_FALSE (info.contains ("AudioPort"));

    // Both atom ports carry MIDI events.
    const auto dsp = juce::File (OSTINAL_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    const auto ports = dsp.fromFirstOccurrenceOf ("lv2:port [", false, false);
    int midiPorts = 0;
    // Each pass cuts the text just behind the first match, so two mentions give two passes.
    // Without a port list the text is empty and the count stays 0.
    for (auto rest = ports; rest.contains ("midi:MidiEvent"); rest = rest.fromFirstOccurrenceOf ("midi:MidiEvent", false, false))
        ++midiPorts;

    EXPECT_EQ (midiPorts, 2) << ports.substring (0, 1500);
    EXPECT_TRUE (ports.contains ("lv2:symbol \"in\"") && ports.contains ("lv2:symbol \"out\""));
}
