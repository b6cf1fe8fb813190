#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <vector>

// A host's transport written down as lines of text, played block by block into a plug-in:
//
//   rate 48000        sample rate (before the first play)
//   block 512         samples per block (before the first play)
//   tempo 120 4/4     tempo, and the meter when given, from the next block on
//   play 4 bars       plays whole blocks until the position has moved on by that many bars
//   locate 6.5        jumps to a position in quarter notes (the sample count jumps with it)
//
// Blank lines and lines starting with # are skipped.
class PlayScript
{
public:
    struct Step
    {
        enum class Kind { tempo, play, locate };

        Kind kind = Kind::play;
        double value = 0.0;
        int numerator = 0, denominator = 0;   // for a tempo step that sets the meter
    };

    // The script in `text`, or an empty script with the first line it cannot read in `error`.
    static PlayScript parse (const juce::String& text, juce::String& error);

    // Plays the script into the prepared plug-in and writes one line per MIDI event it sends:
    // "<block> <offset> <bytes in hex>".
    void play (juce::AudioPluginInstance& plugin, std::ostream& out) const;

    double sampleRate = 48000.0;
    int blockSize = 512;
    std::vector<Step> steps;
};
