#pragma once

#include "Humanisation.h"
#include "transport/TimeSignature.h"

#include <cstdint>

// The velocity a beat plays with when humanised: its own velocity plus a random change of the
// chosen shape, a pop now and then and the accents, rounded and kept within 1 to 127 (a beat
// of velocity 0 stays silent). Every draw is the pattern seed's, in a stream of its own, at the
// row, the beat and the bars the row has played: the same pattern plays the same velocities.
namespace HumanisedVelocity
{
    struct Place
    {
        std::uint32_t seed = 0;
        int row = 0;
        int beatNumber = 1;          // 1 to 32
        std::int64_t barsPlayed = 0;
        bool onCount = false;        // the beat starts on a count of the meter
    };

    int of (const Humanisation& humanisation, int velocity, const Place& place) noexcept;

    // Whether beat `beatIndex` (from 0) of a row of `beatsPerBar` beats (in halves) starts on
    // a count of the time signature (its denominator's note value): exactly, in whole numbers.
    bool startsOnCount (int beatIndex, float beatsPerBar, TimeSignature timeSignature) noexcept;
}
