#pragma once

#include "BeatChance.h"
#include "pattern/PatternSeed.h"
#include "ControlKeys.h"
#include "Humanisation.h"
#include "pattern/LiveValues.h"
#include "MidiController.h"
#include "MusicalTimeline.h"
#include "PlayheadState.h"
#include "RhythmController.h"
#include "engine/transport/Transport.h"
#include "transport/LiveClock.h"

#include <array>
#include <atomic>
#include <memory>

// The model of what to play: five rhythm rows, the musical timeline they play on, the MIDI
// output they feed, and the block driver that plays them under each block's transport.
class SequencerModule
{
public:
    // The longest stretch of samples played at once; a longer block plays in slices.
    static constexpr int maxSliceSamples = 2048;

    SequencerModule();

    // Binds every row, beat and shared object to its live values; once, before any block.
    void bind (const LiveValues& values);

    // The sample rate the host prepared. While playing, the position, the bar cycles and the
    // probability counts go on as they were. Not on the audio thread (reserves the room the
    // control keys work in).
    void prepare (double sampleRate, int maxBlockSize = 0);

    // Plays one block (audio thread; no allocation, no lock). The control keys are taken out
    // of the incoming MIDI first; everything else passes through, its notes merged with the
    // rows' on the keys both hold (see KeyHolders). The timeline places the block in musical
    // time, the rows send their notes at the samples nearest their times.
    // The first stopped block ends every sounding note; a jump ends them before the new place
    // plays. Afterwards the playhead shows where playback is.
    //
    // Played live (input mode gate or latch), the pattern runs by its own clock from the
    // sample of the key that starts it, at the host's tempo and time signature (the last valid
    // ones), whether or not the host plays; a stop ends every note at the sample of its key.
    // Transposition (on in any mode) moves every note from the sample of the key that sets it.
    // The fill key holds fill on from the sample of its press to that of its release.
    void playBlock (const Transport& report, int numSamples, juce::MidiBuffer& midiMessages);

    // Where playback is, for the editor (written after every block).
    const PlayheadState& getPlayhead() const noexcept { return playhead; }

    // The block as the timeline placed it (tempo, time signature, position).
    const BlockTime& getBlockTime() const noexcept { return timeline.getBlock(); }
    const MusicalTimeline& getTimeline() const noexcept { return timeline; }
    const MidiController& getOutput() const noexcept { return output; }

    const RhythmController& getRow (int index) const noexcept { return *rows[(std::size_t) index]; }

    // The seed of every row's probability draws. Any thread; a new seed takes effect from the
    // next block.
    void setSeed (std::uint32_t newSeed) noexcept { seed.store (newSeed, std::memory_order_relaxed); }
    std::uint32_t getSeed() const noexcept { return seed.load (std::memory_order_relaxed); }

private:
    // Plays a part of the host's block at `offset` in it, notes moved as `moves` gives.
    void playPart (const Transport& report, int offset, int numSamples, const Transposition& moves);
    void playSlice (const Transport& report, int offset, int numSamples, const Transposition& moves);
    // Plays the host's block, cut where it crosses the end of the host's loop.
    void playHostBlock (const Transport& report, int numSamples, const Transposition& moves);
    // Plays the block by the live clock, cut at the keys that start and stop it.
    void playLiveBlock (const ControlKeys::Events& keys, int numSamples, const Transposition& moves);
    ControlKeys::Settings readControlKeySettings() const noexcept;
    void followRows (const BlockTime& block);
    void publishPlayhead (const BlockTime& block) noexcept;
    // Where the push-pull wave's period begins, after a start, a jump or a loop.
    void placeWave (const BlockTime& block) noexcept;

    std::array<std::unique_ptr<RhythmController>, PatternSize::numRows> rows;
    std::array<bool, PatternSize::numRows> rowPlaying {};
    MusicalTimeline timeline;
    MidiController output;
    PlayheadState playhead;
    // Whether the host's block being played changed the bar counters the playhead shows: a
    // row entered a new bar, or playback started, stopped or jumped.
    bool barCountersChanged = false;
    std::atomic<std::uint32_t> seed { PatternSeed::defaultSeed };

    // Played live: the keys, the settings they follow, and the clock they start and stop.
    ControlKeys controlKeys;
    bool controlKeysPrepared = false;
    std::atomic<float>* inputMode = nullptr;
    std::atomic<float>* inputTranspose = nullptr;
    std::atomic<float>* inputRootNote = nullptr;
    std::atomic<float>* inputChannel = nullptr;
    std::atomic<float>* inputLowNote = nullptr;
    std::atomic<float>* inputHighNote = nullptr;
    std::atomic<float>* inputFillNote = nullptr;
    int transposition = 0;   // in force at the end of the last block
    LiveClock liveClock;

    // What the beats' conditions look at: fill through the block (the parameter, or the fill
    // key held) and the bar the run started or landed in; the fill parameter as the block read
    // it, and whether the fill key was held at the end of the block.
    std::atomic<float>* fillParameter = nullptr;
    ConditionSources conditions;
    bool fillParameterOn = false;
    bool fillHeld = false;

    // Humanisation, and the bars of the run where the push-pull wave's period begins: the
    // bar playback started or jumped in, or the bar that continues the song's count of bars.
    HumanisationSettings humanisationSettings;
    Humanisation humanisation;   // as the last part of a block played it
    std::int64_t waveRestartBar = 0;
    std::int64_t waveSongBar = 0;
};
