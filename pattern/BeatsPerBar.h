#pragma once

#include "PatternSize.h"

#include <cmath>

// A row's beats per bar as the engine plays it and the editor shows it, whatever was stored:
// within 1 to 32 (in halves), and shown as that many beats with a half beat rounded up to a
// whole one.
namespace BeatsPerBar
{
    inline float played (float stored) noexcept
    {
        return stored >= 1.0f ? std::fmin (stored, static_cast<float> (PatternSize::numBeats)) : 1.0f;
    }

    inline int shown (float stored) noexcept
    {
        return static_cast<int> (std::ceil (played (stored)));
    }
}
