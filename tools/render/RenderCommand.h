#pragma once

#include "pattern/PatternValues.h"

#include <juce_core/juce_core.h>

#include <ostream>

// The command-line tool "ostinal-render": reads its arguments, renders the default pattern,
// a preset file or a saved host state block, writes the Standard MIDI File and prints a
// piano roll of it. Kept apart from main() so that tests can run it with their own streams.
class RenderCommand
{
public:
    static constexpr int succeeded = 0;
    static constexpr int failed = 1;        // an input that cannot be read, an output that cannot be written
    static constexpr int usageError = 2;    // unknown options, missing or bad values

    // Runs the tool on its arguments (without the program name). The piano roll and the help
    // text go to out, every error to err. Returns the exit status.
    static int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err);

    static juce::String usage();

    // Read a preset file or a saved host state block into the pattern, through the plug-in's
    // own guarded readers and its rules for stored values; they fail, with the reason and the
    // pattern unchanged, on input the plug-in refuses (anything but a regular file of at most
    // RegularFile::maxBytes among it).
    static juce::Result loadPreset (const juce::File& file, PatternValues& pattern);
    static juce::Result loadStateFile (const juce::File& file, PatternValues& pattern);
};
