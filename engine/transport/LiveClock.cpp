#include "LiveClock.h"

void LiveClock::followHost (const Transport& host) noexcept
{
    hostBpm = host.bpm.value_or (hostBpm);
    hostTimeSignature = host.timeSignature.value_or (hostTimeSignature);
}

Transport LiveClock::nextPart() noexcept
{
    Transport part;
    part.bpm = hostBpm;
    part.timeSignature = hostTimeSignature;
    part.isPlaying = running;

    // The key's sample is bar 1, beat 1: a start, whatever played before.
    if (starting)
    {
        part.ppqPosition = 0.0;
        part.ppqBarStart = 0.0;
        part.startsHere = true;
        starting = false;
    }

    return part;
}
