#pragma once

#include <cstdint>

// The seed a pattern stores with its values: every draw behind its probabilities and its
// humanisation comes from it, so the same pattern and seed play the same notes everywhere.
namespace PatternSeed
{
    // The seed a state without one plays with.
    constexpr std::uint32_t defaultSeed = 0;

    // Seeds as they are stored: 0 to 2^31 - 1, so that they fit the state's integer property.
    constexpr std::uint32_t maxSeed = 0x7fffffffu;
}
