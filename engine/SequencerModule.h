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

    ObjectArray<RhythmController> rhythms;
    std::shared_ptr<InterfaceSequencerToMidi> midiController;

    MidiController& getScheduler() const noexcept { return static_cast<MidiController&> (*midiController); }
};
