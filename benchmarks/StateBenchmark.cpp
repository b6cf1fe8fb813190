#include "processor/PluginProcessor.h"
#include "state/StateTree.h"

#include <benchmark/benchmark.h>

// Hosts ask for the state on every project save and often for their undo history. Each
// iteration is one full state of all parameters.
static void BM_GetStateInformation (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalAudioProcessor p;

    for (auto _ : state)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}
BENCHMARK (BM_GetStateInformation)->Unit (benchmark::kMillisecond)->Iterations (30)->Repetitions (3)->ReportAggregatesOnly (true);

static void BM_SetStateInformation (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalAudioProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);

    for (auto _ : state)
        p.setStateInformation (block.getData(), (int) block.getSize());
}
BENCHMARK (BM_SetStateInformation)->Unit (benchmark::kMillisecond)->Iterations (30)->Repetitions (3)->ReportAggregatesOnly (true);

// How getStateInformation splits: 0 = copy of the tree with the live values, 1 = XML
// elements from the copy, 2 = XML text and block from the elements.
static void BM_GetStateParts (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalAudioProcessor p;
    StateTree stateTree (*p.getParameterTree(), p.getInstanceParameters());
    auto copy = stateTree.copyWithLiveValues();
    auto xml = copy.createXml();

    for (auto _ : state)
    {
        if (state.range (0) == 0)
        {
            auto tree = stateTree.copyWithLiveValues();
            benchmark::DoNotOptimize (&tree);
        }
        else if (state.range (0) == 1)
        {
            auto elements = copy.createXml();
            benchmark::DoNotOptimize (elements.get());
        }
        else
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
            benchmark::DoNotOptimize (block.getData());
        }
    }
}
BENCHMARK (BM_GetStateParts)->DenseRange (0, 2)->ArgNames ({ "part" })->Unit (benchmark::kMillisecond)->Iterations (30);

// How setStateInformation splits: 0 = parse the block's XML, 1 = tree checked and made
// legal, 2 = the parameter state takes the tree (with the framework's updates).
static void BM_SetStateParts (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalAudioProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    for (auto _ : state)
    {
        if (state.range (0) == 0)
        {
            auto parsed = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            benchmark::DoNotOptimize (parsed.get());
        }
        else if (state.range (0) == 1)
        {
            auto restored = StateTree::read (*xml);
            benchmark::DoNotOptimize (&restored);
        }
        else
        {
            state.PauseTiming();
            auto restored = StateTree::read (*xml);
            state.ResumeTiming();
            p.getParameterTree()->replaceState (restored.tree);
        }
    }
}
BENCHMARK (BM_SetStateParts)->DenseRange (0, 2)->ArgNames ({ "part" })->Unit (benchmark::kMillisecond)->Iterations (30);
