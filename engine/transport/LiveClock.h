#pragma once

#include "engine/transport/Transport.h"

// The clock a pattern played live runs by: from the sample of the key that starts it (bar 1,
// beat 1), at the host's tempo and time signature (the last valid ones), whether or not the
// host plays. Its parts carry no position: the timeline counts on from the start, and a new
// tempo holds from the first sample of the block that reports it.
//
// Audio thread only.
class LiveClock
{
public:
    // Takes the tempo and time signature of the host's block, where it gives them.
    void followHost (const Transport& host) noexcept;

    // From the next part on the pattern runs from bar 1, beat 1, or stands.
    void start() noexcept { running = starting = true; }
    void stop() noexcept { running = starting = false; }
    bool isRunning() const noexcept { return running; }

    // The transport of the next part of a block.
    Transport nextPart() noexcept;

private:
    bool running = false;
    bool starting = false;
    double hostBpm = 120.0;
    TimeSignature hostTimeSignature;
};
