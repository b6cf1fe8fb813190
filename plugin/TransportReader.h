#pragma once

#include "FreeClock.h"
#include "engine/Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Turns whatever the host's play head supplies into the engine's transport, block by block.
// Hosts differ: some report the bar start one bar ahead or in beats of the time signature,
// some leave out the bar start or the musical position, some send a position only when
// something changes, a tempo of 0 or a time signature of 0/0, and positions jump at loops
// and locates. The reader checks every value before the engine sees it:
//
// - Tempo missing, zero, negative, not finite or above 100,000 BPM: the last valid tempo
//   (120 BPM if none). Time signature with a numerator below 1 or a denominator that is not
//   a power of two up to 64: the last valid one (4/4 if none).
// - Position missing, not finite or beyond 10^12 quarter notes: derived from the sample
//   time and the tempo; while playing without either (or with the same position again after
//   a block that moved), the previous block's position advanced by its length, so no window
//   is scheduled twice.
// - Bar start: the host's, while it holds the position and moves one bar at a time; once a
//   host has sent one that does not, its bar starts are not trusted again and the bar start
//   is floor(position / bar length) x bar length, as for hosts that send none. Negative
//   positions (pre-roll, count-in) continue the same grid below 0.
// - A position within positionJitter of where the previous playing block ended continues
//   that block exactly (hosts that round their positions would otherwise make windows
//   overlap, sending a note twice, or leave gaps, losing one). One further off by more than
//   jumpTolerance is a jump (loop or locate), flagged for the engine.
//
// Without a play head the reader runs the free clock (120 BPM in 4/4 from the first block
// unless the message thread sets it otherwise, see FreeClock).
//
// Audio thread only, apart from prepare() and the free clock's settings; nothing here
// allocates or locks.
class TransportReader
{
public:
    // Quarter notes by which a host's position may miss where the previous block ended and
    // still be taken as exactly there: one and a half steps of the coarsest grid a host is
    // known to round its positions to (one DAW's VST3 positions lie on a 1/1920-quarter
    // grid). At a steady tempo the continuation is exact; under a tempo ramp it may drift
    // from the host by up to this much before the host's position is taken as given.
    static constexpr double positionJitter = 1.5 / 1920.0;

    // Positions closer than this to where the previous block ended continue it (tempo ramps
    // inside a block make hosts differ from the extrapolation by far less); a 256th note.
    static constexpr double jumpTolerance = 1.0 / 64.0;

    // The sample rate the positions are timed with; 0 or less: none (nothing is derived).
    void prepare (double sampleRate) noexcept;

    // Reads the play head for a block of numSamples samples; nullptr runs the free clock.
    const Transport& read (juce::AudioPlayHead* playHead, int numSamples);

    // Reads a position as a play head answered it; an empty one means "none for this block".
    const Transport& read (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int numSamples);

    const Transport& getTransport() const noexcept { return transport; }
    juce::int64 getFreeClockSamples() const noexcept { return freeClock.getSamples(); }

    // The clock used without a play head; its settings may be changed from any thread.
    FreeClock& getFreeClock() noexcept { return freeClock; }
    const FreeClock& getFreeClock() const noexcept { return freeClock; }

    // Whether the host's bar starts are still used as given.
    bool trustsHostBarStart() const noexcept { return hostBarStartTrusted; }

private:
    void continuePreviousBlock() noexcept;
    void readPosition (const juce::AudioPlayHead::PositionInfo& position) noexcept;
    double readBarStart (const juce::AudioPlayHead::PositionInfo& position, bool jumped) noexcept;
    void finishBlock (int numSamples) noexcept;

    double barLength() const noexcept;
    double quartersIn (int numSamples) const noexcept;
    double gridBarStart (double ppq) const noexcept;

    Transport transport;
    double sampleRate = 0.0;
    FreeClock freeClock;

    // Where the previous block ended, in quarter notes and samples, and its bar.
    double expectedPpq = 0.0;
    juce::int64 expectedSamples = 0;
    double previousBarStart = 0.0;
    double previousBarLength = 4.0;
    bool previousPlaying = false;
    bool previousMoved = false;

    // The host's own values of the previous block, to recognise repeats and bar steps.
    juce::Optional<double> previousHostPpq;
    juce::Optional<double> previousHostBarStart;
    bool hostBarStartTrusted = true;
};
