#pragma once

#include "ControlKeys.h"

#include <cstdint>

// Whether fill is on at each sample of a block: the fill parameter (one value a block), or the
// fill key held, from the sample of its press to the sample of its release.
class FillSwitch
{
public:
    // Off all through.
    FillSwitch() noexcept = default;

    // `heldAtStart` the key held at the block's first sample (`firstSample` on the engine's
    // clock); the keys' changes count their offsets from it.
    FillSwitch (bool parameter, bool heldAtStart, std::int64_t firstSample, const ControlKeys::Events& keyChanges) noexcept
        : parameterOn (parameter), initiallyHeld (heldAtStart), blockStart (firstSample), changes (&keyChanges)
    {
    }

    bool at (std::int64_t sample) const noexcept
    {
        if (parameterOn)
            return true;

        auto held = initiallyHeld;
        if (changes != nullptr)
            for (const auto& change : changes->fillChanges())
            {
                if (blockStart + change.sampleOffset > sample)
                    break;
                held = change.held;
            }
        return held;
    }

private:
    bool parameterOn = false;
    bool initiallyHeld = false;
    std::int64_t blockStart = 0;
    const ControlKeys::Events* changes = nullptr;
};
