/*
 * Reads a script into steps, then plays the host that carries them out. parse() stops at the first
 * line it cannot read; play() takes the steps in order, moving a ScriptedTransport for tempo and
 * locate and processing blocks for play. The plug-in sees that transport as its play head, so
 * tempo and locate steps take no time themselves and show up in the next block processed.
 */
#include "PlayScript.h"

#include "tests/support/ScriptedPlayHead.h"

#include <cmath>
#include <iomanip>

namespace
{
    // The transport the script moves: a position in quarter notes kept as the start of the
    // current stretch plus the samples played since, so that long runs do not gather rounding.
    class ScriptedTransport : public juce::AudioPlayHead
    {
    public:
        explicit ScriptedTransport (double rate) : sampleRate (rate) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            auto info = ScriptedPlayHead::playing (position(), bpm, numerator, denominator);
            // Kept apart from the musical position, because the sample count runs on through a
            // tempo change while the quarter-note stretch starts afresh.
            info.setTimeInSamples (timeInSamples);
            info.setTimeInSeconds (static_cast<double> (timeInSamples) / sampleRate);
            return info;
        }

        // At 120 BPM and 48000 Hz, one block of 512 samples is 512 * 120 / 2880000, about 0.0213
        // quarter notes.
        double position() const { return stretchStart + static_cast<double> (samplesInStretch) * bpm / (60.0 * sampleRate); }

        void advance (int samples)
        {
            samplesInStretch += samples;
            timeInSamples += samples;
        }

        void setTempo (double newBpm, int newNumerator, int newDenominator)
        {
            // Must come before bpm changes, or the samples already played would be counted at the
            // new tempo: 48000 samples at 48 kHz are 2 quarters at 120 BPM, but would shrink to 1
            // at 60.
            startStretchAt (position());
            bpm = newBpm;
            if (newNumerator > 0)
            {
                numerator = newNumerator;
                denominator = newDenominator;
            }
        }

        void locate (double ppq)
        {
            startStretchAt (ppq);
            // Counts as if everything up to here ran at the current tempo: 6.5 quarters at 120 BPM
            // and 48 kHz give 156000 samples.
            timeInSamples = static_cast<juce::int64> (std::llround (ppq * 60.0 / bpm * sampleRate));
        }

        // 7/8 gives 3.5 quarter notes.
        double barLengthInQuarters() const { return numerator * 4.0 / denominator; }
        double quartersPerSample() const { return bpm / (60.0 * sampleRate); }

    private:
        void startStretchAt (double ppq)
        {
            stretchStart = ppq;
            samplesInStretch = 0;
        }

        double sampleRate;
        double bpm = 120.0;
        int numerator = 4, denominator = 4;
        double stretchStart = 0.0;
        juce::int64 samplesInStretch = 0, timeInSamples = 0;
    };

    bool readMeter (const juce::String& text, int& numerator, int& denominator)
    {
        if (! text.containsChar ('/'))
            return false;

        numerator = text.upToFirstOccurrenceOf ("/", false, false).getIntValue();
        denominator = text.fromFirstOccurrenceOf ("/", false, false).getIntValue();
        return numerator > 0 && juce::isPowerOfTwo (denominator);
    }
}

PlayScript PlayScript::parse (const juce::String& text, juce::String& error)
{
    PlayScript script;
    int lineNumber = 0;

    for (const auto& rawLine : juce::StringArray::fromLines (text))
    {
        ++lineNumber;
        const auto line = rawLine.trim();

        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        auto words = juce::StringArray::fromTokens (line, " \t", "");
        words.removeEmptyStrings();
        const auto& verb = words[0];
        // StringArray returns an empty string past its end, so a lone verb gives 0 here and is
        // refused below.
        const auto number = words[1].getDoubleValue();
        // Text that is no number also converts to 0, which is a valid place to locate to, so the
        // characters themselves are checked. A minus sign is not among them.
        const auto isNumber = words[1].isNotEmpty() && words[1].containsOnly ("0123456789.");
        // readMeter() fills the meter while the tempo condition is evaluated; left at 0, it tells
        // setTempo() to keep the current one.
        Step step;

        // Any step closes the header, so rate and block must precede tempo and locate lines too:
        // play() prepares the plug-in once, with one rate and block size.
        if (verb == "rate" && words.size() == 2 && number > 0.0 && script.steps.empty())
            script.sampleRate = number;
        else if (verb == "block" && words.size() == 2 && number > 0.0 && script.steps.empty())
            script.blockSize = words[1].getIntValue();
        else if (verb == "tempo" && number > 0.0 && (words.size() == 2 || (words.size() == 3 && readMeter (words[2], step.numerator, step.denominator))))
            script.steps.push_back ({ Step::Kind::tempo, number, step.numerator, step.denominator });
        else if (verb == "play" && number > 0.0 && words.size() == 3 && (words[2] == "bars" || words[2] == "bar"))
            script.steps.push_back ({ Step::Kind::play, number });
        else if (verb == "locate" && words.size() == 2 && isNumber)
            script.steps.push_back ({ Step::Kind::locate, number });
        else
        {
            error = "line " + juce::String (lineNumber) + ": cannot read \"" + line + "\"";
            // Drops the steps already read, so half a script is not played.
            return {};
        }
    }

    return script;
}

void PlayScript::play (juce::AudioPluginInstance& plugin, std::ostream& out) const
{
    ScriptedTransport transport (sampleRate);
    plugin.setPlayHead (&transport);
    plugin.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    long long block = 0;

    for (const auto& step : steps)
    {
        if (step.kind == Step::Kind::tempo)
            transport.setTempo (step.value, step.numerator, step.denominator);
        else if (step.kind == Step::Kind::locate)
            transport.locate (step.value);
        else
        {
            // With 512-sample blocks at 48 kHz, one 4/4 bar at 120 BPM is 96000 samples or 187.5
            // blocks, so 188 are played. The next step starts from there, 256 samples past the bar
            // line.
            const auto end = transport.position() + step.value * transport.barLengthInQuarters();

            while (transport.position() < end)
            {
                audio.clear();
                // The buffer still holds what the plug-in sent in the last block, which would
                // otherwise be fed back as input.
                midi.clear();
                plugin.processBlock (audio, midi);

                for (const auto metadata : midi)
                {
                    out << block << " " << metadata.samplePosition;
                    // setw applies to one output only, so it is repeated for each byte; dec is
                    // restored for the block number and offset.
                    for (int i = 0; i < metadata.numBytes; ++i)
                        out << " " << std::hex << std::setw (2) << std::setfill ('0') << static_cast<int> (metadata.data[i]) << std::dec;
                    out << "\n";
                }

                // Advanced after the block, so that the plug-in reads the position of the block's
                // first sample.
                transport.advance (blockSize);
                ++block;
            }
        }
    }

    plugin.releaseResources();
    // The transport is local to this method, so the plug-in must not keep a pointer to it.
    plugin.setPlayHead (nullptr);
}
