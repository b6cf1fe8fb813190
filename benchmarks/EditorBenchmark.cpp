#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

// Opening the editor: building the whole component tree and its first paint, rendered in
// software into an image the size of the window.
static void BM_OpenEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalAudioProcessor processor;

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_OpenEditor)->Unit (benchmark::kMillisecond)->Iterations (10)->Repetitions (7)->ReportAggregatesOnly (true);

// One repaint of the whole open editor into an existing image (what a state reload asks for).
static void BM_RepaintWholeEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_RepaintWholeEditor)->Unit (benchmark::kMillisecond)->Iterations (20)->Repetitions (7)->ReportAggregatesOnly (true);
