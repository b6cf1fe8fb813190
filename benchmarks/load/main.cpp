#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <unistd.h>
#include <vector>

// Loads VST3 bundles through the VST3 interface, as a host does, and measures the wall time of
// each instance and the resident memory each instance adds. Each bundle is measured in a child
// process of its own (this program run with --measure), so neither bundle's libraries or freed
// heap count for the other; rounds alternate the bundles, so a machine busy with other work
// weighs on all alike. Every other bundle's figures are divided by the second's.
//
//   ostinal_load_benchmark [--instances N] [--rounds R] [BUNDLE.vst3 ...]
//
// Without bundles: the built Ostinal.vst3, the bare plug-in with the same parameters (the
// reference) and the floor plug-in (the same parameters alone, no parameter state, no state).
namespace
{
    struct Options
    {
        int instances = 5;
        int rounds = 3;
        juce::StringArray bundles;
        juce::String measured;   // set in a child process: the one bundle it measures
    };

    bool parse (int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            const auto hasValue = i + 1 < argc;

            if (arg == "--instances" && hasValue)
                options.instances = juce::String (argv[++i]).getIntValue();
            else if (arg == "--rounds" && hasValue)
                options.rounds = juce::String (argv[++i]).getIntValue();
            else if (arg == "--measure" && hasValue)
                options.measured = argv[++i];
            else if (arg.startsWith ("-"))
                return false;
            else
                options.bundles.add (juce::File::getCurrentWorkingDirectory().getChildFile (arg).getFullPathName());
        }

        // A built bundle holds its binary at Contents/<architecture>/<name>.so.
        const auto bundleOf = [] (const char* binary)
        {
            return juce::File (binary).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
        };

        if (options.bundles.isEmpty())
            options.bundles = { bundleOf (OSTINAL_VST3_BINARY), bundleOf (OSTINAL_BARE_VST3_BINARY), bundleOf (OSTINAL_FLOOR_VST3_BINARY) };

        return options.instances >= 2 && options.rounds >= 1;
    }

    double residentBytes()
    {
        long pages = 0, resident = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (statm);
        }

        return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE));
    }

    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    // One child process: scans the bundle, then creates the instances one after another and
    // keeps them all alive. Prints one line of figures for the parent to read.
    int measure (const Options& options)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;

        const auto scanStart = std::chrono::steady_clock::now();
        format.findAllTypesForFile (types, options.measured);
        const auto scanMs = millisecondsSince (scanStart);

        if (types.size() != 1)
        {
            std::cerr << "ostinal_load_benchmark: " << options.measured << " holds " << types.size() << " VST3 plug-ins, expected 1\n";
            return 1;
        }

        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
        std::vector<double> milliseconds, resident { residentBytes() };

        for (int i = 0; i < options.instances; ++i)
        {
            juce::String error;
            const auto start = std::chrono::steady_clock::now();
            instances.push_back (format.createInstanceFromDescription (*types[0], 48000.0, 512, error));
            milliseconds.push_back (millisecondsSince (start));
            resident.push_back (residentBytes());

            if (instances.back() == nullptr)
            {
                std::cerr << "ostinal_load_benchmark: " << options.measured << ": " << error << "\n";
                return 1;
            }
        }

        std::cout << "figures " << instances.front()->getParameters().size() << " " << scanMs;
        for (auto ms : milliseconds)
            std::cout << " " << ms;
        for (auto bytes : resident)
            std::cout << " " << bytes;
        std::cout << "\n";
        return 0;
    }

    struct Figures
    {
        int parameters = 0;
        std::vector<double> scanMs, firstMs, laterMs, firstMb, laterMb;
    };

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    // Runs one child for the bundle and adds its figures; false (with the child's output
    // printed) when the child failed.
    bool runChild (const juce::String& bundle, int instances, Figures& figures)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        juce::ChildProcess child;

        if (! child.start (juce::StringArray { self, "--measure", bundle, "--instances", juce::String (instances) },
                           juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return false;

        const auto output = child.readAllProcessOutput();
        if (child.waitForProcessToFinish (60000) == false || child.getExitCode() != 0)
        {
            std::cerr << output;
            return false;
        }

        juce::StringArray line;
        for (const auto& text : juce::StringArray::fromLines (output))
            if (text.startsWith ("figures "))
                line = juce::StringArray::fromTokens (text, " ", "");

        if (line.size() != 3 + instances + instances + 1 || line[0] != "figures")
            return false;

        constexpr double mb = 1024.0 * 1024.0;
        const auto ms = [&] (int i) { return line[3 + i].getDoubleValue(); };
        const auto rss = [&] (int i) { return line[3 + instances + i].getDoubleValue(); };

        figures.parameters = line[1].getIntValue();
        figures.scanMs.push_back (line[2].getDoubleValue());
        figures.firstMs.push_back (ms (0));
        for (int i = 1; i < instances; ++i)
            figures.laterMs.push_back (ms (i));
        figures.firstMb.push_back ((rss (1) - rss (0)) / mb);
        figures.laterMb.push_back ((rss (instances) - rss (1)) / mb / (instances - 1));
        return true;
    }
}

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: ostinal_load_benchmark [--instances N (>= 2)] [--rounds R] [BUNDLE.vst3 ...]\n";
        return 2;
    }

    if (options.measured.isNotEmpty())
        return measure (options);

    std::map<juce::String, Figures> figures;

    for (int round = 0; round < options.rounds; ++round)
    {
        for (const auto& bundle : options.bundles)
        {
            if (! runChild (bundle, options.instances, figures[bundle]))
            {
                std::cerr << "ostinal_load_benchmark: measuring " << bundle << " failed\n";
                return 1;
            }
        }
    }

    std::cout << std::fixed << std::setprecision (1)
              << options.rounds << " rounds of " << options.instances << " instances kept alive; medians over the rounds\n"
              << "scan: finding the plug-in in the bundle; first: the first instance (the library is already loaded by the scan);\n"
              << "next: each further instance; MB: resident memory the instance added\n\n";

    for (const auto& bundle : options.bundles)
    {
        const auto& f = figures[bundle];
        std::cout << juce::File (bundle).getFileName() << " (" << f.parameters << " parameters)\n"
                  << "  scan " << median (f.scanMs) << " ms, first " << median (f.firstMs) << " ms, next " << median (f.laterMs)
                  << " ms; first +" << median (f.firstMb) << " MB, next +" << median (f.laterMb) << " MB per instance\n";
    }

    if (options.bundles.size() >= 2)
    {
        const auto& reference = figures[options.bundles[1]];
        std::cout << std::setprecision (2) << "\n";

        for (int i = 0; i < options.bundles.size(); ++i)
        {
            if (i == 1)
                continue;

            const auto& f = figures[options.bundles[i]];
            std::cout << juce::File (options.bundles[i]).getFileName() << " / "
                      << juce::File (options.bundles[1]).getFileName() << ": time per instance (next) "
                      << median (f.laterMs) / median (reference.laterMs) << "x, first instance "
                      << median (f.firstMs) / median (reference.firstMs) << "x, memory per instance "
                      << median (f.laterMb) / median (reference.laterMb) << "x\n";
        }
    }

    return 0;
}
