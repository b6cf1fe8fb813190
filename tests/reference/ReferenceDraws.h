#pragma once

#include "ReferencePattern.h"

#include <cstdint>

// The seeded draws, rebuilt from the rules of docs/timing.md alone (under "Probability" and
// "Humanise"), so that a fault in the engine's draws shows against them: the hash of the seed,
// the row, the beat and the bar; whether a beat of a probability sounds; and the humanised
// velocity.
namespace ReferenceDraws
{
    // The draws' streams: the probability's, and the humanised velocity's four.
    enum Stream : std::uint64_t
    {
        probability = 0,
        velocity = 1,
        velocitySecond = 2,   // the triangular shape's second draw
        drift = 3,
        pop = 4
    };

    // A float in [0, 1): the top 24 bits of the hash.
    float draw (std::uint64_t stream, std::uint32_t seed, int row, int beatNumber, std::int64_t bar);

    // Always at 1, never at 0 (or below, or not a number); else the draw must be below it.
    bool sounds (float probability, std::uint32_t seed, int row, int beatNumber, std::int64_t bar);

    // Whether beat `beatIndex` (from 0) of a row of `beatsPerBar` (in halves) starts on a count of
    // a meter of `numerator` counts.
    bool startsOnCount (int beatIndex, float beatsPerBar, int numerator);

    // The velocity byte `velocity` humanised by the controls, at the beat's place.
    int humanisedVelocity (const ReferencePattern::Humanise& controls, int velocity, std::uint32_t seed, int row,
                           int beatNumber, std::int64_t bar, bool onCount);
}
