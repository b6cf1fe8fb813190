#pragma once

#include "pattern/PatternSize.h"

#include <cmath>

// How many beats a row shows for its beats per bar: within 1 to 32 whatever was stored, a
// half beat rounded up to a whole button.
namespace VisibleBeats
{
    inline float clampedBeatsPerBar (float beatsPerBar) noexcept
    {
        return beatsPerBar >= 1.0f ? std::fmin (beatsPerBar, static_cast<float> (PatternSize::numBeats)) : 1.0f;
    }

    inline int count (float beatsPerBar) noexcept
    {
        return static_cast<int> (std::ceil (clampedBeatsPerBar (beatsPerBar)));
    }
}
