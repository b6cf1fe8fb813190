#pragma once

#include "engine/transport/TimeSignature.h"

#include <cstdint>
#include <optional>

// What the host reports about the transport for one block, after the plug-in's reader has
// checked every value: each field is either usable or absent. A tempo lies above zero, a time
// signature has a numerator of at least 1 over a power of two up to 64, and positions are
// finite. Nothing here says whether the report is consistent with the previous block: the
// musical timeline decides that.
struct Transport
{
    bool isPlaying = false;
    std::optional<double> bpm;
    std::optional<TimeSignature> timeSignature;
    std::optional<double> ppqPosition;          // quarter notes from the start of the song; may be negative
    std::optional<double> ppqBarStart;          // where the position's bar starts, as the host counts bars
    std::optional<std::int64_t> timeInSamples;  // the host's sample position of the block

    // Set by clocks that know where a new time signature starts inside the block: the quarter
    // position of that bar line (a line of the previous time signature's grid).
    std::optional<double> timeSignatureStartsAt;

    // The host's loop while it loops, in quarter notes: it plays up to `end` and goes on from
    // `start` (start before end).
    struct Loop
    {
        double start = 0.0;
        double end = 0.0;
    };

    std::optional<Loop> loop;

    // Set by clocks whose playback starts afresh at the block's first sample, whatever played
    // before (a key that starts the pattern live): a start, never a loop or a locate.
    bool startsHere = false;

    // Set for the later parts of a host block the engine plays in parts: no new report, the
    // same block going on.
    bool continuesBlock = false;
};
