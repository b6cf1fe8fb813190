#pragma once

#include "LiveValues.h"
#include "MidiController.h"
#include "ObjectArray.h"
#include "PlayheadState.h"
#include "RhythmController.h"
#include "Transport.h"

#include <memory>

// The model of what to play: five rhythm rows, the one scheduler they feed, and the block
// driver that plays them under the transport of each block.
class SequencerModule
{
public:
    static constexpr int numRhythms = 5;

    SequencerModule();

    // Binds every row, beat and shared object to its live values; once, before any block.
    void bind (const LiveValues& values);

    // Re-initialises the scheduler and every row, on or off (prepare and stopped blocks).
    void initialise (float rateToUse, int blockSizeToUse);

    // The sample rate and block size the host prepared; also initialises.
    void prepare (double sampleRate, int samplesPerBlock);

    // Plays one block (audio thread; no allocation, no lock): while the transport plays, the
    // rows queue their notes for its window and the scheduler moves them into the buffer; the
    // first stopped block ends every sounding note, a jump ends them before the new place
    // plays. Afterwards the playhead shows where playback is.
    void playBlock (const Transport& transport, int numSamples, juce::MidiBuffer& midiMessages);

    // Where playback is, for the editor (written after every block).
    const PlayheadState& getPlayhead() const noexcept { return playhead; }

    // The seed of every row's probability draws. Any thread; a new seed takes effect from the
    // next block.
    void setSeed (std::uint32_t newSeed) noexcept { seed->store (newSeed, std::memory_order_relaxed); }
    std::uint32_t getSeed() const noexcept { return seed->load (std::memory_order_relaxed); }

    std::shared_ptr<std::atomic<std::uint32_t>> seed = std::make_shared<std::atomic<std::uint32_t>> (BeatChance::defaultSeed);
    ObjectArray<RhythmController> rhythms;
    std::shared_ptr<InterfaceSequencerToMidi> midiController;

    MidiController& getScheduler() const noexcept { return static_cast<MidiController&> (*midiController); }

private:
    void publishPlayhead (const Transport& transport, bool barsChanged) noexcept;

    PlayheadState playhead;
    double sampleRate = 0.0;
    int samplesPerBlock = 0;
    bool wasPlaying = false;
};
