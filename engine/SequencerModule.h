#pragma once

#include "MidiController.h"
#include "ObjectArray.h"
#include "RhythmController.h"

#include <memory>

// The processor's model of what to play: five rhythm rows and the one scheduler they feed.
class SequencerModule
{
public:
    static constexpr int numRhythms = 5;

    SequencerModule();

    // Binds every row, beat and shared object to the tree; once, from the processor's constructor.
    void passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree);

    // Re-initialises the scheduler and every row, on or off (prepareToPlay and stopped blocks).
    void initialise (float sampleRate, int samplesPerBlock);

    // The seed of every row's probability draws. Any thread; a new seed takes effect from the
    // next block.
    void setSeed (std::uint32_t newSeed) noexcept { seed->store (newSeed, std::memory_order_relaxed); }
    std::uint32_t getSeed() const noexcept { return seed->load (std::memory_order_relaxed); }

    std::shared_ptr<std::atomic<std::uint32_t>> seed = std::make_shared<std::atomic<std::uint32_t>> (BeatChance::defaultSeed);
    ObjectArray<RhythmController> rhythms;
    std::shared_ptr<InterfaceSequencerToMidi> midiController;

    MidiController& getScheduler() const noexcept { return static_cast<MidiController&> (*midiController); }
};
