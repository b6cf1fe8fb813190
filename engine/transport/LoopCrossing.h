#pragma once

#include "engine/transport/Transport.h"

#include <optional>

// Where a host's block crosses the end of the loop it plays. Hosts report the position at a
// block's first sample and may wrap to the loop start inside the block; the block is then
// played in two parts, the second from the loop start.
namespace LoopCrossing
{
    // Samples from the report's position to the loop end's nearest sample (an exact half
    // rounds up), at the report's tempo (else `bpm`); none when the report plays no loop, has
    // no position, or stands at or past the loop end.
    std::optional<int> samplesToEnd (const Transport& report, double bpm, double sampleRate) noexcept;

    // The report for the part of the block from the loop end on, `samples` after the report's
    // first sample: at the loop start, with no bar start of its own.
    Transport fromLoopStart (const Transport& report, int samples) noexcept;
}
