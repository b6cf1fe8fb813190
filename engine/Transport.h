#pragma once

#include <cstdint>

// The host transport of one block as the engine reads it. The plug-in's transport reader
// fills it from whatever the host supplies and guarantees what the scheduler relies on:
// every number finite, a tempo above zero, a time signature whose numerator is at least 1
// and whose denominator is a power of two up to 64, and a bar start that holds the position
// (ppqBarStart <= ppqPosition < ppqBarStart + one bar).
struct Transport
{
    bool isPlaying = false;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    double ppqPosition = 0.0;   // quarter notes from the start of the song; may be negative
    double ppqBarStart = 0.0;   // quarter-note position where the position's bar starts
    std::int64_t timeInSamples = 0;

    // The position does not continue the previous playing block (a loop or a locate): what
    // is still sounding must end, and queued positions no longer meet the window in order.
    bool jumped = false;
};
