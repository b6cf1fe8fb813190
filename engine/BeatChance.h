#pragma once

#include <cstdint>

// The reproducible draw behind a beat's probability. Each draw is a pure function of the
// seed stored with the state, the row, the beat and the number of bars the row has played
// since the transport started, so playing the same pattern from the start gives the same
// notes every time, in the plug-in and in every offline render. Counter-based: no generator
// state, no allocation, no lock; safe on the audio thread.
namespace BeatChance
{
    // The independent sequences drawn from one seed: the probability draws, and one for each
    // kind of humanisation (the same inputs in another stream give unrelated values).
    enum class Stream : std::uint32_t
    {
        probability = 0,
        velocity,
        velocityCentre,
        velocityDrift,
        pop
    };

    // A value in [0, 1), uniformly distributed over the inputs.
    float draw (std::uint32_t seed, int row, int beat, std::int64_t bar) noexcept;
    float draw (Stream stream, std::uint32_t seed, int row, int beat, std::int64_t bar) noexcept;

    // Whether a beat of the given probability sounds in that bar: always at 1, never at 0.
    bool sounds (float probability, std::uint32_t seed, int row, int beat, std::int64_t bar) noexcept;
}
