#include "gui/rows/beatStrip.h"
#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"

#include <benchmark/benchmark.h>

namespace
{
    // The five rows stacked as the editor stacks them, 104 px apart in a 906 x 530 frame.
    struct FiveRows : juce::Component
    {
        explicit FiveRows (OstinalPlugin& processor)
            : feed (processor, processor.getEditing().getHistory())
        {
            for (int r = 0; r < PatternSize::numRows; ++r)
            {
                rows.push_back (std::make_unique<beatStrip> (feed, r));
                addAndMakeVisible (*rows.back());
            }

            setBounds (0, 0, 906, 530);
        }

        void resized() override
        {
            for (int r = 0; r < static_cast<int> (rows.size()); ++r)
                rows[static_cast<size_t> (r)]->setBounds (0, 104 * r, 906, 104);
        }

        EditorFeed feed;
        std::vector<std::unique_ptr<beatStrip>> rows;
    };
} // namespace

// Building the five rows (160 beat buttons, 5,120 bar buttons, their labels, keyboards and
// attachments), as opening the editor does.
static void BM_ConstructFiveRows (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalPlugin processor;

    for (auto _ : state)
    {
        FiveRows rows (processor);
        benchmark::DoNotOptimize (&rows);
    }
}
BENCHMARK (BM_ConstructFiveRows)->Unit (benchmark::kMillisecond)->Iterations (10)->Repetitions (5)->ReportAggregatesOnly (true);

// One full software-rendered repaint of the five rows into an image of the editor's size.
// Arg: beats per bar in every row; with 1 in the second arg, each row shows a bar strip of 32
// bars in place of its beats.
static void BM_PaintFiveRows (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    OstinalPlugin processor;
    auto tree = processor.getParameterTree();

    for (int r = 0; r < PatternSize::numRows; ++r)
    {
        tree->getRawParameterValue (ParameterIds::selectedNumberOfBeats (r))->store (static_cast<float> (state.range (0)));
        tree->getRawParameterValue (ParameterIds::beatBarsToRepeatOver (r, 1))->store (32.0f);
    }

    FiveRows rows (processor);

    if (state.range (1) != 0)
    {
        for (auto& row : rows.rows)
        {
            for (auto* child : row->getChildren())
                if (auto* strip = dynamic_cast<barButtonStrip*> (child); strip != nullptr && strip->getBeatNumber() == 1)
                    strip->setShown (true);

            row->resized();
        }
    }

    juce::Image image (juce::Image::ARGB, 986, 623, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.setOrigin (37, 82);
        rows.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_PaintFiveRows)->Args ({4, 0})->Args ({32, 0})->Args ({4, 1})->ArgNames ({"beats", "barStrips"})->Unit (benchmark::kMillisecond)->Iterations (20)->Repetitions (5)->ReportAggregatesOnly (true);
