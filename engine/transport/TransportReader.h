#pragma once

#include "FreeClock.h"
#include "engine/transport/Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Turns whatever the host's play head supplies into the engine's transport report, block by
// block, checking every value: a value that cannot be used is left out, and the engine's
// timeline (engine/MusicalTimeline) carries on from the values it has.
//
// - Tempo zero, negative, not finite or above 100,000 BPM: no tempo.
// - Time signature with a numerator below 1 or a denominator that is not a power of two up
//   to 64: no time signature.
// - Positions not finite or beyond 10^12 quarter notes: no position.
// - Loop points only while the host loops, both usable positions, the end at least a 64th
//   note after the start; else no loop (a jump back is then a locate).
// - No position at all for a block: the transport plays on if it played, stays if it did not.
//
// Without a play head the reader runs the free clock (120 BPM in 4/4 from the first block
// unless the message thread sets it otherwise, see FreeClock).
//
// Audio thread only, apart from prepare() and the free clock's settings; nothing here
// allocates or locks.
class TransportReader
{
public:
    // The sample rate the free clock counts with; 0 or less: none.
    void prepare (double sampleRate) noexcept;

    // Reads the play head for a block of numSamples samples; nullptr runs the free clock.
    const Transport& read (juce::AudioPlayHead* playHead, int numSamples);

    // Reads a position as a play head answered it; an empty one means "none for this block".
    const Transport& read (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);

    const Transport& getReport() const noexcept { return report; }

    // The clock used without a play head; its settings may be changed from any thread.
    FreeClock& getFreeClock() noexcept { return freeClock; }
    const FreeClock& getFreeClock() const noexcept { return freeClock; }

private:
    Transport report;
    double sampleRate = 0.0;
    FreeClock freeClock;
};
