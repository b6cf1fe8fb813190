#include "benchmarks/ExportPattern.h"
#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"
#include "render/PatternRenderer.h"

#include <benchmark/benchmark.h>

// Rendering 100 bars of the full pattern (five rows of 32 beats, all on) at the defaults:
// 120 BPM, 4/4, 48 kHz, 512-sample blocks. Arg 0 times the render alone, arg 1 adds the
// pattern's values set up afresh and the file written to memory, as one run of the tool does.
static void BM_RenderFullPattern (benchmark::State& state)
{
    const auto wholeRun = state.range (0) != 0;

    RenderSettings settings;
    settings.bars = 100;

    auto makeFullPattern = []
    {
        auto renderer = std::make_unique<PatternRenderer>();
        for (int r = 0; r < PatternSize::numRows; ++r)
            renderer->getPattern().set (ParameterIds::selectedNumberOfBeats (r), 32.0f);
        return renderer;
    };

    auto renderer = makeFullPattern();
    size_t notes = 0;

    for (auto _ : state)
    {
        if (wholeRun)
            renderer = makeFullPattern();

        const auto pattern = renderer->render (settings);
        notes = 0;
        for (const auto& track : pattern.getTracks())
            notes += track.notes.size();

        if (wholeRun)
        {
            juce::MemoryOutputStream out;
            pattern.toMidiFile().writeTo (out, 1);
            benchmark::DoNotOptimize (out.getData());
        }
    }

    state.counters["notes"] = static_cast<double> (notes);
}
BENCHMARK (BM_RenderFullPattern)->Arg (0)->Arg (1)->ArgNames ({ "withSetUpAndFile" })->Unit (benchmark::kMillisecond)->Iterations (10);

// The editor's "export midi" of 32 bars of a five-row, 32-beat pattern (a 32-bar cycle on one
// beat sets the length), file written included.
static void BM_ExportMidi (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalPlugin plugin;
    setExportPattern (plugin);
    const auto target = juce::File::createTempFile (".mid");

    for (auto _ : state)
        if (plugin.exportMidi (target).failed())
            state.SkipWithError ("export failed");

    target.deleteFile();
}
BENCHMARK (BM_ExportMidi)->Unit (benchmark::kMillisecond)->Iterations (20);
