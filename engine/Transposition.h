#pragma once

#include "ControlKeys.h"

#include <cstdint>

// The semitones the rows' notes are moved by through one block: the value in force at the
// block's start, and the changes the control keys make inside it, each from its key's sample
// on. A note takes the value of the sample it starts at, so a key moves the notes from its
// sample exactly, without the block being cut there.
class Transposition
{
public:
    // One value for the whole block.
    Transposition (int constant = 0) noexcept : initial (constant) {}

    // `atStart` until the first of the keys' changes; `firstSample` is the engine's sample of
    // the block's first sample, the changes' offsets count from it (events other than
    // transpositions carry the value in force too).
    Transposition (int atStart, std::int64_t firstSample, const ControlKeys::Events& keyChanges) noexcept
        : initial (atStart), blockStart (firstSample), changes (&keyChanges)
    {
    }

    // The value for a note that starts at the given sample of the engine's clock.
    int at (std::int64_t sample) const noexcept
    {
        auto value = initial;
        if (changes != nullptr)
            for (const auto& change : *changes)
            {
                if (blockStart + change.sampleOffset > sample)
                    break;
                value = change.transposition;
            }
        return value;
    }

private:
    int initial;
    std::int64_t blockStart = 0;
    const ControlKeys::Events* changes = nullptr;
};
