#pragma once

#include "BarGrid.h"
#include "engine/transport/Transport.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// Where a block lies in musical time, as the timeline worked it out.
struct BlockTime
{
    bool isPlaying = false;
    bool started = false;   // playback starts with this block
    bool stopped = false;   // the first block after playback stopped
    bool jumped = false;    // the host located or looped to a place that does not continue the run
    double shiftedBy = 0.0; // the host looped by whole bars: every position moved by this much
    std::int64_t skippedSamples = 0;   // the host missed a processing cycle: this many samples passed unplayed
    // The host reported a meter late: the bars from regridFromBar (one the run already
    // entered) moved, and what was worked out from them for later blocks is stale.
    bool regridded = false;
    std::int64_t regridFromBar = 0;

    std::int64_t startSample = 0;   // on the engine's own sample clock
    int numSamples = 0;

    // At the first sample of the block.
    double ppqPosition = 0.0;
    double ppqBarStart = 0.0;
    std::int64_t bar = 0;           // bars counted from the start of the run
    double bpm = 120.0;
    TimeSignature timeSignature;

    std::int64_t endSample() const noexcept { return startSample + numSamples; }
};

// One continuous musical timeline: block by block it keeps the position, the tempo and the
// bar grid, and maps every musical position to the sample nearest it. Positions are computed
// from an anchor (a sample and the quarter note at it) and the tempo, in double arithmetic,
// never accumulated from block to block, so a note lands on the same sample whatever the
// block size.
//
// It follows the host where the host is consistent and explains every difference as one of:
// - the continuation: a position less than half a sample off, or (from a host that rounds its
//   VST3 positions to a 1/1920-quarter grid) a position on that grid within positionJitter;
// - a tempo change: the host's position lies where the new tempo would put it, whether the
//   change fell at the block start or anywhere inside the previous block (hosts report one
//   tempo per block: the one at its start). A position that is the continuation puts the
//   change at the block start; one that agrees with a change on the last whole quarter note
//   inside the previous block, or a sample position alone, puts it there exactly (tempo maps
//   put changes on beats; one DAW moves every change to a whole quarter and rounds its
//   positions to 1/1920 quarter); no position at all puts it at the block start;
// - a meter change: the new bar length applies from the host's bar start where the host gives
//   one that holds the position, else from the bar line crossed in the previous block or the
//   one before it (a host reporting the time signature at the block start, or a block late),
//   else from the next bar line;
// - a loop of whole bars: the run goes on, shifted by those bars, without cutting notes;
// - a missed processing cycle: a position up to one block ahead continues the run from there;
// - a locate or another loop: a jump; the run goes on from the host's position;
// - drifts below jumpTolerance (hosts that ramp tempo): followed without a jump, so a ramp
//   leaves no lasting offset;
// - a ramp: where the tempo changed at two reports in a row, it goes on changing inside the
//   block at the rate per quarter note they show, until a report shows it steady.
// Hosts that give only a sample position (one DAW's LV2 positions reach the plug-in so) count
// from where the previous block ended, so a tempo change never recomputes the past. A missing
// or repeated position continues the run. A report that starts here (a live start) starts a
// new run whatever played before.
// Host bar starts are used where they hold the position, unless that host has sent a bar start
// that disagreed with the grid while holding the position (one DAW counts bars in 4/4 whatever
// the meter); it is trusted again once its bar starts agree with the grid at two bar lines.
//
// Audio thread only, apart from prepare (never concurrent with a block). No allocation.
class MusicalTimeline
{
public:
    // Positions one DAW rounds its VST3 positions to, and how far a rounded position may lie
    // from the exact one (the rounding and the DAW's own error).
    static constexpr double roundingGrid = 1920.0;
    static constexpr double positionJitter = 1.5 / 1920.0;
    static constexpr double jumpTolerance = 1.0 / 64.0;

    // The sample rate; a change while playing keeps the musical position. 0 or less: nothing
    // can be timed, and blocks count as stopped.
    // `maxBlockSize`, the host's largest block (0 if not known), bounds the skip of a missed
    // processing cycle.
    void prepare (double sampleRate, int maxBlockSize = 0) noexcept;

    // The length of the host's block about to be played (its parts may be shorter): a missed
    // cycle is as long as the longest block the host has sent or prepared.
    void noteHostCycle (int numSamples) noexcept { longestCycle = std::max (longestCycle, numSamples); }

    const BlockTime& advance (const Transport& report, int numSamples) noexcept;
    const BlockTime& getBlock() const noexcept { return block; }

    // The engine's sample the next block starts at.
    std::int64_t getNextBlockStart() const noexcept { return clock; }

    // The sample (on the engine's clock) nearest to a musical position of this run.
    std::int64_t sampleAt (double quarter) const noexcept;
    double quarterAt (std::int64_t sample) const noexcept;

    const BarGrid& getGrid() const noexcept { return grid; }

    // Changes whenever the mapping from musical positions to samples changes (a new anchor,
    // tempo or bar grid), so a row may keep the sample of its next beat until it does.
    std::uint32_t getMappingVersion() const noexcept { return mappingVersion; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool trustsHostBarStart() const noexcept { return hostBarStartTrusted; }

private:
    // The tempo a host's positions showed over its previous block (their quarters over its
    // samples), and the quarter in the middle of that block.
    struct ShownTempo
    {
        double bpm = 120.0;
        double at = 0.0;
    };

    // How far from the tempo a host reports its positions may show another and still be
    // taken for it, not for a locate.
    static constexpr double maxShownRatio = 4.0;

    // A host's report as the run reads it at the block's first sample, before anything moves.
    struct Reading
    {
        double expected = 0.0;          // where the run stands by its own timeline
        double tempo = 120.0;           // the tempo reported, else the one reported before
        bool tempoChanged = false;
        bool ramping = false;           // the tempo changed at the previous report too
        std::optional<double> host;     // the host's position, where it gives a new one
        // Only with a host position:
        double offBy = 0.0;             // how far the host's position lies from `expected`
        bool isContinuation = false;    // less than half a sample off
        bool skippedOneCycle = false;   // ahead by up to one block: a missed processing cycle
        bool hostSamplesJumped = false; // the host's sample count moved on by more than a block
    };

    // What the run does to follow a report: the kind of move the host made, and where the
    // run goes on from.
    struct HostMove
    {
        enum class Kind
        {
            continues,     // the run goes on along its own timeline
            tempoChange,   // a new tempo: the run goes on from `quarter`
            shownTempo,    // the host's positions move at another tempo than it reports
            rampEnded,     // a steep ramp ended inside the previous block: from the host's position
            drift,         // a drift (a tempo ramp) or a missed cycle: from the host's position
            jump           // a locate or a loop: jumpTo tells a loop of whole bars from a locate
        };

        Kind kind = Kind::continues;
        double quarter = 0.0;   // where the run stands at the block's first sample
        double tempo = 120.0;
        double rampPerQuarter = 0.0;
        std::int64_t skippedSamples = 0;
        std::optional<ShownTempo> shown;   // what the host's positions showed (shownTempo)
        // A ramp the previous block went on along stopped: the tempo holds from this quarter,
        // before the move itself.
        std::optional<double> rampStopsAt;
        bool forgetsShownTempo = false;
    };

    void start (const Transport& report) noexcept;
    // Follows the host's report of a run that goes on: reads it, works out the move it shows,
    // then makes that move.
    void follow (const Transport& report, int numSamples) noexcept;
    Reading readReport (const Transport& report, int numSamples) const noexcept;
    HostMove moveOf (const Transport& report, const Reading& reading) const noexcept;
    // A move of `kind` to the host's position at the tempo it reports (the run goes on from
    // there unless the move says otherwise).
    static HostMove movedFromHost (HostMove::Kind kind, const Reading& reading) noexcept;
    HostMove moveAtNewTempo (const Transport& report, const Reading& reading) const noexcept;
    // The move of a host whose positions show another tempo than it reports; none if they do not.
    std::optional<HostMove> moveAtShownTempo (const Transport& report, const Reading& reading) const noexcept;
    HostMove moveAtSameTempo (const Transport& report, const Reading& reading) const noexcept;
    void apply (const HostMove& move, const Transport& report) noexcept;
    static bool isOnRoundingGrid (double position) noexcept;
    double positionAfterTempoChange (double tempo, double expected, bool ramping) const noexcept;
    // The sample, with its fraction, at which the run reached a tempo change at `changeQuarter`.
    double sampleOfChange (double changeQuarter, double tempo, bool ramping) const noexcept;
    void jumpTo (double quarter, double tempo, const Transport& report) noexcept;
    std::int64_t samplesSkipped (const Transport& report, double offBy, double tempo) const noexcept;
    void followTimeSignature (const Transport& report) noexcept;
    void changeGridFrom (std::int64_t bar, double line, TimeSignature signature) noexcept;
    void checkHostBarStart (const Transport& report, double position) noexcept;
    bool holdsPosition (const Transport& report, double position, double barLength) const noexcept;
    void anchorAt (std::int64_t sample, double quarter, double bpm) noexcept;
    double samplesPerQuarter (double tempo) const noexcept { return sampleRate * 60.0 / tempo; }
    void describeBlock() noexcept;

    double sampleRate = 0.0;
    BlockTime block;
    BarGrid grid;
    std::int64_t clock = 0;

    // The musical position of sample anchorSample, and the tempo from there on: bpm there,
    // changing by rampPerQuarter each quarter note (0: steady).
    std::int64_t anchorSample = 0;
    double anchorQuarter = 0.0;
    double bpm = 120.0;
    double rampPerQuarter = 0.0;
    double quartersPerSample = 0.0;
    TimeSignature timeSignature;

    std::uint32_t mappingVersion = 0;
    std::optional<double> previousHostBarStart;
    bool hostBarStartJudged = false;

    bool playing = false;
    std::int64_t previousStart = 0;
    std::int64_t blockBeforePreviousStart = 0;
    int previousLength = 0;
    int longestCycle = 0;   // the host's longest block, prepared or sent
    bool tempoChangedAtLastReport = false;
    std::int64_t reportsSinceStart = 0;   // the host's reports since the run started, the start's own counted
    std::optional<double> previousHostPosition;
    double reportedTempo = 120.0;   // the tempo the previous host block reported

    std::optional<ShownTempo> shownTempo;
    std::optional<std::int64_t> expectedHostSamples;

    bool hostBarStartTrusted = true;
    int agreeingBarLines = 0;
    double lastAgreeingBarLine = 0.0;
};
