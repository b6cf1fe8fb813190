#include "support/TestProcessor.h"
#include "engine/BeatCondition.h"
#include "pattern/ParameterIds.h"
#include "processor/ParameterLayout.h"
#include "app/OstinalPlugin.h"
#include "state/StateTree.h"
#include "benchmarks/bare/BareProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <malloc.h>

// Construction of one plug-in as hosts load it: the processor (the layout, the parameter
// state and the engine binding) with its editing session.
static void BM_ConstructProcessor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;

    for (auto _ : state)
    {
        auto p = std::make_unique<OstinalPlugin>();
        benchmark::DoNotOptimize (p.get());
    }
}
BENCHMARK (BM_ConstructProcessor)->Unit (benchmark::kMillisecond)->Iterations (20);

// Heap held by one live plug-in: ten instances alive at once, divided by ten.
static void BM_MemoryPerInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;

    for (auto _ : state)
    {
        const auto before = mallinfo2().uordblks;
        std::vector<std::unique_ptr<OstinalPlugin>> instances;
        for (int i = 0; i < 10; ++i)
            instances.push_back (std::make_unique<OstinalPlugin>());
        state.counters["MB_per_instance"] = static_cast<double> (mallinfo2().uordblks - before) / 10.0 / (1024.0 * 1024.0);
    }
}
BENCHMARK (BM_MemoryPerInstance)->Unit (benchmark::kMillisecond)->Iterations (1);

// The parts of the processor's construction on their own: 0 the parameter layout; 1 a plain
// processor holding the layout in a parameter state (the bare reference plug-in: layout,
// parameter state); 2 the instance's list of its parameters and their live values by
// position; 3 the engine's binding to the live values; 4 the copy kept as the default
// state. The whole constructor is BM_ConstructProcessor.
static void BM_ConstructionParts (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    auto p = std::make_unique<OstinalAudioProcessor>();

    for (auto _ : state)
    {
        switch (state.range (0))
        {
            case 0:
            {
                auto layout = ParameterLayout::create();
                benchmark::DoNotOptimize (&layout);
                break;
            }
            case 1:
            {
                auto bare = std::make_unique<BareProcessor>();
                benchmark::DoNotOptimize (bare.get());
                state.PauseTiming();
                bare.reset();
                state.ResumeTiming();
                break;
            }
            case 2:
            {
                InstanceParameters index (*p->getParameterTree());
                benchmark::DoNotOptimize (&index);
                break;
            }
            case 3:
            {
                SequencerModule sequencer;
                sequencer.bind (p->getInstanceParameters());
                benchmark::DoNotOptimize (&sequencer);
                break;
            }
            default:
            {
                auto copy = p->getParameterTree()->copyState();
                benchmark::DoNotOptimize (&copy);
                break;
            }
        }
    }
}
BENCHMARK (BM_ConstructionParts)
    ->DenseRange (0, 4)
    ->ArgNames ({ "part(0=layout,1=bare,2=index,3=binding,4=default)" })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (20);

// Times processBlock block by block at 48 kHz with 64-sample blocks; each iteration is one
// block. Single-block times: the worst includes whatever the operating system did meanwhile,
// so the count of blocks over 20 us and the 99.99th percentile are reported with it. The
// note-ons sent per block, counted outside the timed part, show how much output a figure
// includes (patterns that silence beats send less).
static void timeBlocks (benchmark::State& state, TestProcessor& t,
                        const std::function<void (long long block, juce::MidiBuffer&)>& input = {})
{
    const auto quarters = t.quartersPerBlock();
    long long i = 0;
    std::vector<double> times;
    times.reserve (static_cast<size_t> (state.max_iterations));
    long long noteOns = 0;

    for (auto _ : state)
    {
        const auto block = i++;
        t.playHead.position = ScriptedPlayHead::playing (static_cast<double> (block) * quarters);
        t.midi.clear();
        if (input)
            input (block, t.midi);
        const auto start = std::chrono::steady_clock::now();
        t.processor->processBlock (t.audio, t.midi);
        const auto elapsed = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
        times.push_back (elapsed);
        benchmark::DoNotOptimize (t.midi.data.getRawDataPointer());

        for (const auto metadata : t.midi)
            noteOns += metadata.getMessage().isNoteOn() ? 1 : 0;
    }

    state.counters["mean_us"] = std::accumulate (times.begin(), times.end(), 0.0) / static_cast<double> (times.size());
    std::sort (times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["worst_us"] = times.back();
    state.counters["p9999_us"] = times[times.size() * 9999 / 10000];
    state.counters["note_ons_per_block"] = static_cast<double> (noteOns) / static_cast<double> (times.size());
    state.counters["over_20us"] = static_cast<double> (times.end() - std::upper_bound (times.begin(), times.end(), 20.0));
}

// Every row at `beats` beats per bar with a mix of off beats and bars, short cycles and swing.
static void mixedPattern (TestProcessor& t, float beats)
{
    for (int r = 0; r < 5; ++r)
    {
        t.set (ParameterIds::selectedNumberOfBeats (r), beats);

        for (int b = 1; b <= 32; ++b)
        {
            t.set (ParameterIds::beatOnOff (r, b), (b + r) % 4 == 0 ? 0.0f : 1.0f);
            t.set (ParameterIds::beatBarsToRepeatOver (r, b), (float) (1 + (b % 3)));
            t.set (ParameterIds::barOnOff (r, b, 2), 0.0f);
            t.set (ParameterIds::userSetSwing (r, b), (b % 3 - 1) * 0.5f);
        }
    }
}

// Arg: beats per bar (32 with a mix of off beats and bars, or the default 4).
static void BM_ProcessBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    TestProcessor t (48000.0, 64);
    const auto beats = static_cast<float> (state.range (0));

    if (beats > 4.0f)
        mixedPattern (t, beats);

    timeBlocks (state, t);
}
BENCHMARK (BM_ProcessBlock)->Arg (32)->Arg (4)->ArgNames ({ "beats" })->Unit (benchmark::kMicrosecond)->Iterations (200000);

// The mixed 32-beat pattern with every row's beats at their own lengths and a condition on
// every beat but one in six: fill (on), previous and not previous, neighbour and not
// neighbour. Against BM_ProcessBlock/beats:32 this gives the cost of both in use.
static void BM_ProcessBlockLengthsAndConditions (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    TestProcessor t (48000.0, 64);
    mixedPattern (t, 32.0f);
    t.set (ParameterIds::fill, 1.0f);

    using C = BeatCondition;
    const BeatCondition conditions[] = { C::always, C::fill, C::previous, C::notPrevious, C::neighbour, C::notNeighbour };

    for (int r = 0; r < 5; ++r)
    {
        t.set (ParameterIds::lengthPerBeat (r), 1.0f);

        for (int b = 1; b <= 32; ++b)
        {
            t.set (ParameterIds::userSetBeatLength (r, b), 0.1f + 0.15f * (float) (b % 6));
            t.set (ParameterIds::condition (r, b), static_cast<float> (conditions[(b + r) % 6]));
        }
    }

    timeBlocks (state, t);
}
BENCHMARK (BM_ProcessBlockLengthsAndConditions)->Unit (benchmark::kMicrosecond)->Iterations (200000);

// The heaviest chance and repeat load: 5 rows x 32 beats, every beat on with ratchet 8 and
// probability 0.5.
static void BM_ProcessBlockRatchet8Probability50 (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    TestProcessor t (48000.0, 64);

    for (int r = 0; r < 5; ++r)
    {
        t.set (ParameterIds::selectedNumberOfBeats (r), 32.0f);

        for (int b = 1; b <= 32; ++b)
        {
            t.set (ParameterIds::ratchet (r, b), 8.0f);
            t.set (ParameterIds::probability (r, b), 0.5f);
        }
    }

    timeBlocks (state, t);
}
BENCHMARK (BM_ProcessBlockRatchet8Probability50)->Unit (benchmark::kMicrosecond)->Iterations (200000);

// Played live: the default pattern in gate mode with transposition on, each block bringing
// `keys` control keys (after a first key that starts the pattern and stays held, legato keys
// pressed and released in turn, each transposing). Against BM_ProcessBlock/beats:4 (no input,
// keys off) this gives the cost of the keys: with keys:0 that of reading the input at all, and
// per key the difference divided by the count.
static void BM_ProcessBlockPlayedLive (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    TestProcessor t (48000.0, 64);
    t.set (ParameterIds::inputMode, 1.0f);
    t.set (ParameterIds::inputTranspose, 1.0f);
    t.midi.ensureSize (4096);
    const auto keys = static_cast<int> (state.range (0));

    timeBlocks (state, t, [keys] (long long block, juce::MidiBuffer& midi)
    {
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        for (int k = 0; k < keys; ++k)
        {
            const auto note = 61 + k % 12;
            const auto offset = 1 + k * 63 / juce::jmax (keys, 1);
            midi.addEvent (block % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), offset);
        }
    });
}
BENCHMARK (BM_ProcessBlockPlayedLive)->Arg (0)->Arg (1)->Arg (8)->ArgNames ({ "keys" })->Unit (benchmark::kMicrosecond)->Iterations (200000);

// The mixed 32-beat pattern with "humanise" off (arg 0) and on with every humanisation and
// push-pull parameter acting (arg 1): what humanisation adds to a block.
static void BM_ProcessBlockHumanise (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    TestProcessor t (48000.0, 64);
    mixedPattern (t, 32.0f);

    // Everything acting, so that the twelve differ from off; humanise decides.
    t.set (ParameterIds::humanisationScalingFactor, 0.3f);
    t.set (ParameterIds::humanisationFunctionSetting, 1.0f);
    t.set (ParameterIds::humanisationPopThreshold, 0.8f);
    t.set (ParameterIds::humanisationPopScalingFactor, 0.5f);
    t.set (ParameterIds::humanisationEmphasiseOne, 1.0f);
    t.set (ParameterIds::humanisationEmphasiseTheCount, 1.0f);
    t.set (ParameterIds::pushPullMagnitude, 1.0f);
    t.set (ParameterIds::pushPullPwm, 1.0f);
    t.set (ParameterIds::pushPullRateOfSwingInBars, 0.2f);
    t.set (ParameterIds::humanise, static_cast<float> (state.range (0)));

    timeBlocks (state, t);
}
BENCHMARK (BM_ProcessBlockHumanise)->Arg (0)->Arg (1)->ArgNames ({ "humanise" })->Unit (benchmark::kMicrosecond)->Iterations (200000);

BENCHMARK_MAIN();
