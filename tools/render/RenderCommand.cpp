/*
 * Turns command-line arguments into one rendered MIDI file and a printed summary. run() drives the
 * whole path: parse() fills an Options, loadInput() replaces the default pattern if a preset or
 * state was named, the seed and fill options are laid over that, and the result is rendered,
 * written and then drawn. The two loaders differ in how they get XML out of a file, then share the
 * conversion into a pattern. Problems travel up as text or as a juce::Result, and run() alone
 * turns them into messages and an exit status.
 */
#include "tools/render/RenderCommand.h"

#include "render/PatternRenderer.h"
#include "render/PianoRoll.h"
#include "state/PresetFile.h"
#include "state/RegularFile.h"
#include "state/StateBlock.h"
#include "state/StateTree.h"
#include "pattern/PatternSeed.h"
#include "pattern/ParameterIds.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
    // What the arguments ask for. A default-constructed juce::File means that its option was not
    // given, which is how parse() and loadInput() tell.
    struct Options
    {
        RenderSettings settings;
        juce::File presetFile;
        juce::File stateFile;
        juce::File output;
        int seed = -1;   // -1: the seed the pattern carries
        bool fill = false;   // fill on throughout, whatever the pattern holds
        bool help = false;
    };

    // Whole text only: "4x", "4.0" and "" are not whole numbers.
    bool parseWholeNumber (const juce::String& text, int& result)
    {
        const auto s = text.trim().toStdString();
        if (s.empty())
            return false;

        char* end = nullptr;
        // strtol reports overflow through errno but does not clear it on success, so a value left
        // by an earlier call would reject a good number.
        errno = 0;
        const auto value = std::strtol (s.c_str(), &end, 10);

        // The int limits matter where long has 64 bits: 3000000000 fits there and leaves errno at
        // 0, but would change its value in the cast below. "4x" stops at the x, so *end is not the
        // terminator.
        if (errno != 0 || *end != '\0' || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return false;

        result = static_cast<int> (value);
        return true;
    }

    bool parseNumber (const juce::String& text, double& result)
    {
        const auto s = text.trim().toStdString();
        if (s.empty())
            return false;

        char* end = nullptr;
        const auto value = std::strtod (s.c_str(), &end);

        // "inf", "nan" and an overflowing "1e999" are all read to the end of the text, so the
        // finite test is what turns them away. On failure the caller's value stays as it was.
        if (*end != '\0' || ! std::isfinite (value))
            return false;

        result = value;
        return true;
    }

    bool parseTimeSignature (const juce::String& text, int& numerator, int& denominator)
    {
        // Splits at the first slash: "7/8" gives 7 and 8, while "4/4/4" fails because the rest,
        // "4/4", is not a whole number. The numerator may already be stored when the denominator
        // fails; that does no harm, as parse() then gives up and run() drops the options.
        return text.containsChar ('/')
            && parseWholeNumber (text.upToFirstOccurrenceOf ("/", false, false), numerator)
            && parseWholeNumber (text.fromFirstOccurrenceOf ("/", false, false), denominator);
    }

    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Reads the arguments into options; returns an empty string or what is wrong with them.
    juce::String parse (const juce::StringArray& arguments, Options& options)
    {
        // Collected first and counted after the loop, so the output file may stand before, between
        // or after the options.
        juce::StringArray outputs;

        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& argument = arguments[i];

            if (argument == "--help" || argument == "-h")
            {
                // Reading goes on after --help, so a bad option later in the line still wins:
                // "--help --bars x" ends as a usage error.
                options.help = true;
                continue;
            }

            if (argument == "--fill")
            {
                options.fill = true;
                continue;
            }

            // A lone "-" is taken as a file name, not as an option.
            if (! argument.startsWith ("-") || argument == "-")
            {
                outputs.add (argument);
                continue;
            }

            // From here on the next argument is taken as the value, whatever it looks like:
            // "--bars --fill" fails because "--fill" is not a whole number. A new option that
            // takes no value has to be handled above this line.
            if (i + 1 >= arguments.size())
                return argument + " needs a value";

            // The increment also makes the loop skip the value, which would otherwise be read
            // again as an option or an output file.
            const auto value = arguments[++i];
            auto& settings = options.settings;

            if (argument == "--bars")
            {
                if (! parseWholeNumber (value, settings.bars))
                    return "--bars needs a whole number, not \"" + value + "\"";
            }
            else if (argument == "--tempo")
            {
                if (! parseNumber (value, settings.bpm))
                    return "--tempo needs a number of beats per minute, not \"" + value + "\"";
            }
            else if (argument == "--time-signature")
            {
                if (! parseTimeSignature (value, settings.numerator, settings.denominator))
                    return "--time-signature needs the form N/D, such as 4/4 or 7/8, not \"" + value + "\"";
            }
            else if (argument == "--sample-rate")
            {
                if (! parseWholeNumber (value, settings.sampleRate))
                    return "--sample-rate needs a whole number of hertz, not \"" + value + "\"";
            }
            else if (argument == "--block-size")
            {
                if (! parseWholeNumber (value, settings.blockSize))
                    return "--block-size needs a whole number of samples, not \"" + value + "\"";
            }
            else if (argument == "--seed")
            {
                // Refusing negative numbers keeps -1 free to mean "not given"; without the test,
                // "--seed -1" would be accepted and then silently ignored by run().
                if (! parseWholeNumber (value, options.seed) || options.seed < 0)
                    return "--seed needs a whole number from 0 to " + juce::String (PatternSeed::maxSeed) + ", not \"" + value + "\"";
            }
            else if (argument == "--preset")
            {
                options.presetFile = fileFromArgument (value);
            }
            else if (argument == "--state")
            {
                options.stateFile = fileFromArgument (value);
            }
            else
            {
                return "unknown option " + argument;
            }
        }

        // Help needs no output file, so the checks below do not apply to it.
        if (options.help)
            return {};

        if (options.presetFile != juce::File() && options.stateFile != juce::File())
            return "give either --preset or --state, not both";

        if (outputs.size() != 1)
            return outputs.isEmpty() ? juce::String ("no output file given")
                                     : "one output file expected, got " + juce::String (outputs.size());

        options.output = fileFromArgument (outputs[0]);
        // The loop checks only the form of the numbers, so "--bars 0" gets this far. Whatever
        // findProblem() returns becomes the result of parse(), where an empty string means
        // success.
        return options.settings.findProblem();
    }

    // Reads the chosen preset or state into the pattern; nothing to do for the default pattern.
    juce::Result loadInput (const Options& options, PatternValues& pattern)
    {
        // parse() has refused the two files together, so at most one of these branches applies and
        // their order does not matter.
        if (options.presetFile != juce::File())
            return RenderCommand::loadPreset (options.presetFile, pattern);

        if (options.stateFile != juce::File())
            return RenderCommand::loadStateFile (options.stateFile, pattern);

        return juce::Result::ok();
    }

    juce::Result notAState (const juce::String& kind, const juce::File& file, const juce::XmlElement& xml)
    {
        // Names the element that was found, so that a user who passed some other XML file can see
        // what was read instead.
        return juce::Result::fail ("cannot read " + kind + " " + file.getFullPathName() + ": its root element is <"
                                   + xml.getTagName() + ">, not <state>; it is not a " + kind + " of this plug-in");
    }

    juce::Result loadXml (const juce::XmlElement& xml, const juce::File& file, PatternValues& pattern)
    {
        auto loaded = StateTree::patternOf (xml);

        if (! loaded.has_value())
            return juce::Result::fail ("cannot load " + file.getFullPathName() + ": the plug-in did not accept the state");

        // Assigned only once there is a complete result, which is what keeps the caller's pattern
        // unchanged on every failure.
        pattern = *loaded;
        return juce::Result::ok();
    }
}

juce::Result RenderCommand::loadPreset (const juce::File& file, PatternValues& pattern)
{
    const auto reading = PresetFile::read (file);

    if (reading.xml == nullptr)
        return juce::Result::fail ("cannot read preset " + file.getFullPathName() + ": " + reading.problem);

    // The same test as the processor's restore: letter case is ignored.
    if (! reading.xml->getTagName().equalsIgnoreCase ("state"))
        return notAState ("preset", file, *reading.xml);

    return loadXml (*reading.xml, file, pattern);
}

juce::Result RenderCommand::loadStateFile (const juce::File& file, PatternValues& pattern)
{
    juce::MemoryBlock stateBlock;

    if (const auto loaded = RegularFile::read (file, stateBlock); loaded.failed())
        return juce::Result::fail ("cannot read state " + file.getFullPathName() + ": " + loaded.getErrorMessage());

    // A state file holds a binary block rather than XML text, so it has to be unwrapped before the
    // root element can be checked.
    const auto xml = StateBlock::read (stateBlock.getData(), static_cast<int> (stateBlock.getSize()));

    if (xml == nullptr)
        return juce::Result::fail ("cannot read state " + file.getFullPathName() + ": not a host state block of this plug-in");

    if (! xml->getTagName().equalsIgnoreCase ("state"))
        return notAState ("state", file, *xml);

    return loadXml (*xml, file, pattern);
}

juce::String RenderCommand::usage()
{
    using S = RenderSettings;
    // Default-constructed like the settings inside Options, so the defaults shown here are the
    // ones parse() starts from. The limits come from the constants too, and the text follows when
    // they change.
    const RenderSettings defaults;
    juce::String text;

    text << "usage: ostinal-render [options] OUTPUT.mid\n\n"
         << "Plays a pattern through the Ostinal engine from bar 1 and writes what it sends as a\n"
         << "Standard MIDI File (one track for each row that is on, " << S::ticksPerQuarterNote << " ticks per quarter note),"
         << " then prints a piano roll.\n\n"
         << "  --preset FILE          start from a preset file (*.ostnl) instead of the default pattern\n"
         << "  --state FILE           start from a saved host state block instead of the default pattern\n"
         << "  --bars N               bars to render, 1 to " << S::maxBars << " (default " << defaults.bars << ")\n"
         << "  --tempo BPM            " << S::minBpm << " to " << S::maxBpm << " (default " << defaults.bpm << ")\n"
         << "  --time-signature N/D   numerator 1 to " << S::maxNumerator << ", denominator a power of two up to "
         << S::maxDenominator << " (default " << defaults.numerator << "/" << defaults.denominator << ")\n"
         << "  --sample-rate HZ       " << S::minSampleRate << " to " << S::maxSampleRate << " (default " << defaults.sampleRate << ")\n"
         << "  --block-size N         samples per processed block, at most half a bar (default " << defaults.blockSize << ")\n"
         << "  --seed N               seed of the beats' probability draws, 0 to " << (juce::int64) PatternSeed::maxSeed
         << " (default: the pattern's own)\n"
         << "  --fill                 fill on throughout: beats that play only in a fill play, those that play only\n"
         << "                         outside one do not (default: the pattern's own fill setting)\n"
         << "  --help                 show this text\n\n"
         << "Exit status: " << succeeded << " written, " << failed << " an input could not be read or the output could not"
         << " be written, " << usageError << " bad arguments.\n";

    return text;
}

int RenderCommand::run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    Options options;

    // Tested before the help flag, since options may be half filled when there is a problem.
    if (const auto problem = parse (arguments, options); problem.isNotEmpty())
    {
        err << "ostinal-render: " << problem << "\n(ostinal-render --help shows the options)" << std::endl;
        return usageError;
    }

    if (options.help)
    {
        out << usage();
        return succeeded;
    }

    PatternValues pattern;
    const auto input = loadInput (options, pattern);

    if (input.failed())
    {
        err << "ostinal-render: " << input.getErrorMessage() << std::endl;
        return failed;
    }

    // Has to follow loadInput(), which replaces the whole pattern and would undo the change. 0 is
    // a seed like any other, so the test includes it.
    if (options.seed >= 0)
        pattern.setSeed (static_cast<std::uint32_t> (options.seed));

    // The option can only switch fill on; without it the pattern's own setting stands.
    if (options.fill)
        pattern.set (ParameterIds::fill, 1.0f);

    const auto& settings = options.settings;
    const auto rendered = PatternRenderer (pattern).render (settings);
    // Written before the summary is printed, so a piano roll on the output stream means that the
    // file was written.
    const auto written = rendered.writeTo (options.output);

    if (written.failed())
    {
        err << "ostinal-render: " << written.getErrorMessage() << std::endl;
        return failed;
    }

    // Seed and fill are read back from the pattern, not from the options, so the line reports what
    // was rendered, whether it came from an option, a file or the default. A fill value of 0.5 or
    // more counts as on.
    out << "ostinal-render: " << settings.bars << (settings.bars == 1 ? " bar" : " bars") << " of "
        << settings.numerator << "/" << settings.denominator << " at " << juce::String (settings.bpm) << " BPM ("
        << settings.sampleRate << " Hz, " << settings.blockSize << "-sample blocks, seed "
        << (juce::int64) pattern.getSeed() << (pattern.get (ParameterIds::fill) >= 0.5f ? ", fill on" : "") << ") written to "
        << options.output.getFullPathName() << "\n\n"
        << PianoRoll::draw (rendered);

    return succeeded;
}
