#include "engine/ControlKeys.h"

#include <benchmark/benchmark.h>

// The control keys of one 512-sample block, with the mode gate and transposition on, for
// a block of N incoming messages. "keys": all N are control keys (press and release pairs
// of keys 60 to 67); "mixed": every other one is a controller that passes through. Each
// iteration first restores the block's MIDI by copying its bytes (the control keys are
// taken out of it); BM_ControlKeysRefillOnly times that copy alone, to subtract.
namespace
{
    juce::MidiBuffer blockOf (int numMessages, bool mixed)
    {
        juce::MidiBuffer block;
        for (int i = 0; i < numMessages; ++i)
        {
            const auto offset = i * 512 / juce::jmax (1, numMessages);
            const auto key = mixed ? i / 2 : i;   // the key message's number among the keys
            const auto note = 60 + (key / 2) % 8;

            if (mixed && i % 2 == 1)
                block.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), offset);
            else if (key % 2 == 0)
                block.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), offset);
            else
                block.addEvent (juce::MidiMessage::noteOff (1, note), offset);
        }
        return block;
    }

    void refill (juce::MidiBuffer& midi, const juce::MidiBuffer& block)
    {
        midi.data.clearQuick();
        midi.data.addArray (block.data.begin(), block.data.size());
    }

    ControlKeys::Settings gateTransposing()
    {
        ControlKeys::Settings settings;
        settings.mode = ControlKeys::Mode::gate;
        settings.transpose = true;
        return settings;
    }
}

static void BM_ControlKeys (benchmark::State& state)
{
    const auto numMessages = (int) state.range (0);
    const auto block = blockOf (numMessages, state.range (1) != 0);
    const auto settings = gateTransposing();
    ControlKeys keys;
    keys.prepare();
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (auto _ : state)
    {
        refill (midi, block);
        benchmark::DoNotOptimize (keys.process (midi, settings).size());
    }

    state.SetItemsProcessed (state.iterations() * numMessages);
}
BENCHMARK (BM_ControlKeys)->ArgNames ({ "messages", "mixed" })->ArgsProduct ({ { 0, 2, 8, 32, 128 }, { 0, 1 } });

static void BM_ControlKeysRefillOnly (benchmark::State& state)
{
    const auto block = blockOf ((int) state.range (0), state.range (1) != 0);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (auto _ : state)
    {
        refill (midi, block);
        benchmark::DoNotOptimize (midi.data.size());
    }
}
BENCHMARK (BM_ControlKeysRefillOnly)->ArgNames ({ "messages", "mixed" })->ArgsProduct ({ { 0, 2, 8, 32, 128 }, { 0, 1 } });
