#include "HeapPeak.h"
#include "benchmarks/ExportPattern.h"
#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

// "export midi" of 32 bars of a five-row, 32-beat pattern from a plug-in instance, as the
// editor runs it: the heap it takes above what the instance already holds (the most held at
// once during the export), and its wall time. Prints the median and the range of 20 exports.
int main()
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalPlugin plugin;
    setExportPattern (plugin);

    const auto target = juce::File::createTempFile (".mid");
    std::vector<double> milliseconds, megabytes;

    for (int i = 0; i < 20; ++i)
    {
        const auto before = HeapPeak::bytesInUse();
        HeapPeak::resetPeak();
        const auto start = std::chrono::steady_clock::now();

        if (plugin.exportMidi (target).failed())
        {
            std::cerr << "export failed\n";
            return 1;
        }

        milliseconds.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        megabytes.push_back (static_cast<double> (HeapPeak::peakBytes() - before) / (1024.0 * 1024.0));
    }

    target.deleteFile();

    const auto report = [] (const char* what, std::vector<double> values, const char* unit)
    {
        std::sort (values.begin(), values.end());
        std::cout << what << ": median " << values[values.size() / 2] << " " << unit
                  << " (" << values.front() << " to " << values.back() << ")\n";
    };

    report ("export of 32 bars, 5 x 32 beats, wall time", milliseconds, "ms");
    report ("export of 32 bars, 5 x 32 beats, peak heap above the instance's", megabytes, "MB");
    return 0;
}
