#include "processor/EditorSettings.h"
#include "gui/PluginEditor.h"
#include "app/OstinalPlugin.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    // The editors open at 100 % unless told otherwise, whatever zoom the user chose last.
    void forgetTheUsersZoom()
    {
        EditorSettings::setFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                           .getChildFile ("ostinal-benchmark-without-settings"));
    }

    // A processor whose state was saved at the zoom, as a host restores it.
    void restoreAtZoom (OstinalAudioProcessor& processor, int percent)
    {
        juce::MemoryBlock block;
        juce::XmlElement root ("state");
        root.setAttribute ("editorZoom", percent);
        root.createNewChildElement ("nameTree")->setAttribute ("untitled", 0);
        juce::AudioProcessor::copyXmlToBinary (root, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
}

// Opening the editor: building the whole component tree and its first paint, rendered in
// software into an image the size of the window.
static void BM_OpenEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    forgetTheUsersZoom();
    OstinalPlugin processor;

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_OpenEditor)->Unit (benchmark::kMillisecond)->Iterations (10)->Repetitions (7)->ReportAggregatesOnly (true);

// One repaint of the whole open editor into an existing image (what a state reload asks for),
// at each zoom (the argument, in percent).
static void BM_RepaintWholeEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    forgetTheUsersZoom();
    OstinalPlugin processor;
    restoreAtZoom (processor, static_cast<int> (state.range (0)));
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_RepaintWholeEditor)->Arg (100)->Arg (75)->Arg (125)->Arg (150)->Arg (200)
    ->Unit (benchmark::kMillisecond)->Iterations (20)->Repetitions (7)->ReportAggregatesOnly (true);
