#pragma once

#include "MeterMap.h"
#include "TempoMap.h"

#include <cstdint>
#include <string>
#include <vector>

// What a host does, on its own sample clock from sample 0: its true tempo and meter maps,
// stretches of a stopped or playing transport (two playing stretches in a row: a locate), a
// loop, and the block sizes it processes in. A run ends with a stretch stopped.
struct HostScript
{
    struct Stretch
    {
        bool playing = false;
        double from = 0.0;   // the quarter playback starts from (playing only)
        std::int64_t length = 0;
    };

    struct Loop
    {
        bool on = false;
        double start = 0.0;
        double end = 0.0;
        bool splitsBlocks = true;   // the host ends a block at the loop end
    };

    double sampleRate = 48000.0;
    TempoMap tempo;
    MeterMap meter;
    std::vector<Stretch> stretches;
    Loop loop;
    bool splitsBlocksAtMapChanges = true;   // the host ends a block at a tempo or meter change
    bool reportsMeterLate = false;          // a new meter shows from the block after the one it starts in
    bool reportsBarStart = true;
    std::vector<int> blockSizes { 512 };    // cycled
    std::vector<size_t> preparesAgainBefore;   // blocks before which the host prepares the plug-in again
    std::vector<size_t> skippedBlocks;         // blocks the host never processes (a missed cycle)

    // The fill key held, from its press to its release, in samples [press, release); a press
    // or release due in a skipped block reaches the plug-in at the next block's first sample.
    static constexpr int fillKey = 100;
    std::vector<std::pair<std::int64_t, std::int64_t>> fillKeyHeld;

    std::int64_t length() const;
    std::string describe() const;
};

// A stretch of playback with no jump inside, from startSample (at startQuarter) up to
// endSample (exclusive). Its clock: the sample nearest to a quarter's exact time, an exact
// half rounding up (later).
struct HostSpan
{
    enum class Entry { start, locate, loop };

    Entry entry = Entry::start;
    std::int64_t startSample = 0;
    std::int64_t endSample = 0;
    double startQuarter = 0.0;

    std::int64_t sampleOf (const HostScript& script, double quarter) const;
    double quarterAt (const HostScript& script, std::int64_t sample) const;
};

// The sample a key pressed or released at `sample` reaches the plug-in: its own, or the first
// sample of the block after a skipped one that holds it.
std::int64_t sampleKeyArrives (const HostScript& script, std::int64_t sample);

// Whether the fill key is held at a sample, as the plug-in hears it.
bool fillKeyHeldAt (const HostScript& script, std::int64_t sample);

// Every span the script plays, in time order.
std::vector<HostSpan> spansOf (const HostScript& script);

// One block as the host processes it, with what it reports at the block's first sample.
struct HostBlock
{
    std::int64_t start = 0;
    int length = 0;
    bool playing = false;
    double ppq = 0.0;
    double barStart = 0.0;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    std::int64_t timeInSamples = 0;
    bool hasBarStart = true;

    // What the block reports is not the truth all through it: a tempo or meter change inside
    // it, or a meter reported late.
    bool reportsLate = false;
};

// The blocks of the script: a stop, a start and a locate fall on a block's first sample; a
// loop end and a map change do where the host splits there.
std::vector<HostBlock> blocksOf (const HostScript& script);
