#include "MusicalTimeline.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Quarter notes by which a host's bar start may differ from the grid's line and still be
    // the same line: the coarsest grid a host is known to round positions to.
    constexpr double barStartSlack = MusicalTimeline::positionJitter;

    // Far beyond any song, and still exact in a 64-bit sample count.
    constexpr double maxSampleDistance = 1.0e18;

    // The first line of a grid of bars of `length`, through `anyLine`, at or before `position`.
    double lineAtOrBefore (double position, double anyLine, double length) noexcept
    {
        auto line = anyLine + std::floor ((position - anyLine) / length) * length;

        if (line + length <= position + BarGrid::lineSlack)
            line += length;
        else if (line > position + BarGrid::lineSlack)
            line -= length;

        return line;
    }
}

void MusicalTimeline::prepare (double newSampleRate, int maxBlockSize) noexcept
{
    longestCycle = std::max (longestCycle, maxBlockSize);

    const auto rate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 0.0;

    // Playing on at another rate: the position stays, the samples from here on are the new ones.
    const auto position = playing && sampleRate > 0.0 ? quarterAt (clock) : anchorQuarter;
    sampleRate = rate;

    if (rate > 0.0)
        anchorAt (clock, position, bpm);
}

void MusicalTimeline::anchorAt (std::int64_t sample, double quarter, double tempo) noexcept
{
    ++mappingVersion;
    anchorSample = sample;
    anchorQuarter = quarter;
    bpm = tempo;
    rampPerQuarter = 0.0;
    quartersPerSample = sampleRate > 0.0 ? tempo / 60.0 / sampleRate : 0.0;
}

std::int64_t MusicalTimeline::sampleAt (double quarter) const noexcept
{
    if (! (quartersPerSample > 0.0))
        return anchorSample;

    // Along a ramp, tempo(q) = bpm + rampPerQuarter * (q - anchorQuarter): the time to a
    // position is 60 / rampPerQuarter * ln (tempo(q) / bpm) seconds. A position the ramp never
    // reaches (its tempo would fall to 0) lies as far as the clock goes.
    const auto quarters = quarter - anchorQuarter;
    auto exact = quarters * samplesPerQuarter (bpm);

    if (rampPerQuarter != 0.0)
    {
        const auto growth = rampPerQuarter * quarters / bpm;
        exact = growth > -1.0 ? sampleRate * 60.0 / rampPerQuarter * std::log1p (growth) : maxSampleDistance;
    }

    // The nearest sample; an exact half rounds up (later). Within a millionth of a sample of a
    // half counts as exact: the arithmetic of doubles decides no closer than that.
    const auto distance = std::clamp (exact, -maxSampleDistance, maxSampleDistance);
    return anchorSample + static_cast<std::int64_t> (std::floor (distance + 0.5 + 1.0e-6));
}

double MusicalTimeline::quarterAt (std::int64_t sample) const noexcept
{
    const auto samples = static_cast<double> (sample - anchorSample);

    if (rampPerQuarter == 0.0 || ! (sampleRate > 0.0))
        return anchorQuarter + samples * quartersPerSample;

    return anchorQuarter + bpm / rampPerQuarter * std::expm1 (rampPerQuarter * samples / sampleRate / 60.0);
}

const BlockTime& MusicalTimeline::advance (const Transport& report, int numSamples) noexcept
{
    const auto n = std::max (numSamples, 0);
    block.started = block.stopped = block.jumped = false;
    block.shiftedBy = 0.0;
    block.skippedSamples = 0;
    block.regridded = false;
    block.startSample = clock;
    block.numSamples = n;

    if (! report.isPlaying || ! (sampleRate > 0.0))
    {
        block.stopped = playing;
        playing = false;
        bpm = report.bpm.value_or (bpm);
        reportedTempo = bpm;
        shownTempo.reset();
        timeSignature = report.timeSignature.value_or (timeSignature);

        block.isPlaying = false;
        block.bpm = bpm;
        block.timeSignature = timeSignature;
        block.ppqPosition = report.ppqPosition.value_or (0.0);
        block.ppqBarStart = lineAtOrBefore (block.ppqPosition, 0.0, timeSignature.barLength());
        block.bar = 0;

        previousHostPosition.reset();
        expectedHostSamples.reset();
        clock += n;
        return block;
    }

    if (playing && ! report.startsHere)
        follow (report, n);
    else
        start (report);

    playing = true;
    describeBlock();

    // The later parts of a host block played in parts extend it: the previous block is the
    // host's whole block.
    if (report.continuesBlock)
    {
        previousLength += n;
    }
    else
    {
        blockBeforePreviousStart = previousStart;
        previousStart = clock;
        previousLength = n;
        previousHostPosition = report.ppqPosition;
        reportedTempo = report.bpm.value_or (reportedTempo);
        ++reportsSinceStart;
    }

    expectedHostSamples.reset();
    if (report.timeInSamples.has_value())
        expectedHostSamples = *report.timeInSamples + n;

    clock += n;
    return block;
}

bool MusicalTimeline::holdsPosition (const Transport& report, double position, double barLength) const noexcept
{
    return report.ppqBarStart.has_value() && *report.ppqBarStart <= position + BarGrid::lineSlack
           && position < *report.ppqBarStart + barLength;
}

void MusicalTimeline::start (const Transport& report) noexcept
{
    const auto tempo = report.bpm.value_or (bpm);
    timeSignature = report.timeSignature.value_or (timeSignature);
    anchorAt (clock, 0.0, tempo);

    auto position = 0.0;
    if (report.ppqPosition.has_value())
        position = *report.ppqPosition;
    else if (report.timeInSamples.has_value())
        position = static_cast<double> (*report.timeInSamples) * quartersPerSample;

    anchorAt (clock, position, tempo);

    const auto length = timeSignature.barLength();
    const auto barStart = hostBarStartTrusted && holdsPosition (report, position, length)
                            ? *report.ppqBarStart
                            : lineAtOrBefore (position, 0.0, length);

    grid.reset (0, barStart, timeSignature);
    ++mappingVersion;
    previousStart = blockBeforePreviousStart = clock;
    reportsSinceStart = 0;
    tempoChangedAtLastReport = false;
    shownTempo.reset();
    block.started = true;
}

void MusicalTimeline::follow (const Transport& report, int numSamples) noexcept
{
    const auto reading = readReport (report, numSamples);

    if (report.ppqPosition.has_value())
        tempoChangedAtLastReport = reading.tempoChanged;   // a host's report, not a slice of one

    apply (moveOf (report, reading), report);
}

MusicalTimeline::Reading MusicalTimeline::readReport (const Transport& report, int numSamples) const noexcept
{
    Reading reading;
    reading.expected = quarterAt (clock);
    reading.tempo = report.bpm.value_or (reportedTempo);
    reading.tempoChanged = reading.tempo != reportedTempo;

    // A tempo that changed at the previous report too: the previous block lay in a ramp.
    reading.ramping = reading.tempoChanged && tempoChangedAtLastReport;

    const auto expected = reading.expected;
    const auto tempo = reading.tempo;

    // The host's position for this block: its own, unless it repeats the previous block's
    // after a block that moved while its sample count moved on (a host that did not update
    // the position; a locate back to the same place moves the sample count back too); from
    // its sample position, counted from where the previous block ended; or none.
    const auto samplesMovedOn = ! report.timeInSamples.has_value() || ! expectedHostSamples.has_value()
                                || *report.timeInSamples == *expectedHostSamples;
    const auto repeated = report.ppqPosition.has_value() && previousHostPosition.has_value()
                          && *report.ppqPosition == *previousHostPosition && previousLength > 0 && samplesMovedOn;

    if (report.ppqPosition.has_value() && ! repeated)
        reading.host = *report.ppqPosition;
    else if (! report.ppqPosition.has_value() && report.timeInSamples.has_value() && expectedHostSamples.has_value())
        reading.host = expected + static_cast<double> (*report.timeInSamples - *expectedHostSamples) * (tempo / 60.0 / sampleRate);

    if (! reading.host.has_value())
        return reading;

    const auto offBy = *reading.host - expected;
    reading.offBy = offBy;

    // Less than half a sample off: the continuation (no note could land elsewhere).
    reading.isContinuation = std::abs (offBy) <= 0.5 * tempo / 60.0 / sampleRate;

    // A host that missed one processing cycle (an xrun) is up to one block ahead: the run
    // goes on from there, with nothing cut.
    const auto oneCycle = static_cast<double> (std::max ({ previousLength, numSamples, longestCycle })) * (tempo / 60.0 / sampleRate);
    reading.skippedOneCycle = offBy > 0.0 && offBy <= oneCycle + positionJitter;

    // The host's own sample count moved on by more than the previous block: a few samples
    // skipped at a fast tempo can be less than the rounding of a position to its grid.
    reading.hostSamplesJumped = report.timeInSamples.has_value() && expectedHostSamples.has_value()
                                && *report.timeInSamples > *expectedHostSamples;
    return reading;
}

MusicalTimeline::HostMove MusicalTimeline::moveOf (const Transport& report, const Reading& reading) const noexcept
{
    // No position (a live clock, a host that gave none): the run continues, and a new tempo
    // holds from this block's first sample, the only place the report tells of.
    if (! reading.host.has_value())
    {
        HostMove move;
        move.tempo = reading.tempo;

        if (reading.tempoChanged)
        {
            move.kind = HostMove::Kind::tempoChange;
            move.quarter = reading.expected;
        }

        return move;
    }

    if (reading.tempoChanged)
        return moveAtNewTempo (report, reading);

    if (const auto shown = moveAtShownTempo (report, reading))
        return *shown;

    return moveAtSameTempo (report, reading);
}

MusicalTimeline::HostMove MusicalTimeline::movedFromHost (HostMove::Kind kind, const Reading& reading) noexcept
{
    HostMove move;
    move.kind = kind;
    move.quarter = *reading.host;
    move.tempo = reading.tempo;
    return move;
}

MusicalTimeline::HostMove MusicalTimeline::moveAtNewTempo (const Transport& report, const Reading& reading) const noexcept
{
    auto move = movedFromHost (HostMove::Kind::tempoChange, reading);
    const auto host = move.quarter;
    const auto tempo = move.tempo;
    move.forgetsShownTempo = true;   // the host reports the tempo again

    // Where the run stands if the tempo changed on the last whole quarter note inside the
    // previous block (tempo maps put changes on beats: one DAW moves every change to a
    // whole quarter note, and hosts report the tempo in force at a block's start).
    const auto afterChange = positionAfterTempoChange (tempo, reading.expected, reading.ramping);

    // Where the previous block would have ended had the new tempo held all through it;
    // a change anywhere inside that block puts the host between that and where the run stands.
    const auto atNewTempo = quarterAt (previousStart) + static_cast<double> (previousLength) * (tempo / 60.0 / sampleRate);
    const auto explained = host >= std::min (reading.expected, atNewTempo) - positionJitter
                           && host <= std::max (reading.expected, atNewTempo) + positionJitter;

    // A ramp that ends on a whole quarter where the host splits its block: the host
    // reports that quarter at the sample nearest the ramp's end, a fraction of a sample
    // off; the run goes on from the exact time, found along the ramp. A run that started
    // in the previous block may have started inside the ramp: one report shows no ramp,
    // so there the ramp's end is taken where its exact time agrees with the host's split.
    const auto rampEnd = (reading.ramping || reportsSinceStart == 1) && report.ppqPosition.has_value() && host == std::floor (host)
                             ? sampleOfChange (host, tempo, true)
                             : -1.0;

    if (rampEnd >= 0.0 && std::abs (rampEnd - static_cast<double> (clock)) <= 0.5)
        move.quarter = host + (static_cast<double> (clock) - rampEnd) * (tempo / 60.0 / sampleRate);
    else if (! report.ppqPosition.has_value() && std::abs (reading.offBy) <= positionJitter)
        move.quarter = afterChange;   // only a sample position: the change on the beat
    else if (reading.isContinuation)
    {
        // Within half a sample of the run: the host's own position, or, where that lies on
        // the grid a host may round its positions to, the change on a whole quarter that
        // agrees with it (exact where the host rounds, or put the change on a sample).
        const auto onTheQuarter = afterChange != reading.expected && isOnRoundingGrid (host)
                                  && std::abs (host - afterChange) <= 0.5 * tempo / 60.0 / sampleRate;
        move.quarter = onTheQuarter ? afterChange : host;
    }
    else if (afterChange != reading.expected && isOnRoundingGrid (host) && std::abs (host - afterChange) <= positionJitter)
        move.quarter = afterChange;   // a rounded position that agrees with it: exact
    else if (explained || std::abs (reading.offBy) <= jumpTolerance || reading.skippedOneCycle)
        move.skippedSamples = explained ? 0 : samplesSkipped (report, reading.offBy, tempo);
    else
    {
        move.kind = HostMove::Kind::jump;
        return move;
    }

    // Inside a ramp (the tempo changed at this report and the one before), the tempo goes
    // on changing at the rate the host's last two reports show, per quarter note: notes
    // inside the block land where the ramp puts them, not where the block's first tempo
    // would. The host's next report corrects the rate, or ends the ramp. A block that
    // starts on a whole quarter (within half a sample), where tempo maps put their points,
    // may start a new stretch of the map (the ramp ended there): its rate only the next
    // report shows.
    const auto startsOnAQuarter = std::abs (host - std::round (host)) <= 0.5 * tempo / 60.0 / sampleRate;

    if (reading.ramping && ! startsOnAQuarter && report.ppqPosition.has_value() && previousHostPosition.has_value() && host > *previousHostPosition)
        move.rampPerQuarter = (tempo - reportedTempo) / (host - *previousHostPosition);

    return move;
}

std::optional<MusicalTimeline::HostMove> MusicalTimeline::moveAtShownTempo (const Transport& report, const Reading& reading) const noexcept
{
    const auto host = *reading.host;
    const auto tempo = reading.tempo;

    // A host whose positions move at another tempo than it reports (one DAW reports a ramp's
    // first tempo all through the ramp): its own sample count moved on by exactly the previous
    // block, so nothing was skipped and nothing located, yet its position lies off the run by
    // more than its rounding (or the run already follows its positions). The tempo is the one
    // its positions show over the previous block, going on changing at the rate the last two
    // blocks show; a position of the 1/1920 grid leaves that tempo a rounding step off at most
    // by the end of a block.
    const auto samplesContinued = report.timeInSamples.has_value() && expectedHostSamples.has_value()
                                  && *report.timeInSamples == *expectedHostSamples;
    const auto offTheRun = ! reading.isContinuation && ! (isOnRoundingGrid (host) && std::abs (reading.offBy) <= positionJitter);

    if (report.continuesBlock || ! samplesContinued || ! report.ppqPosition.has_value() || ! previousHostPosition.has_value()
        || previousLength <= 0 || ! (host > *previousHostPosition) || ! (offTheRun || shownTempo.has_value()))
        return std::nullopt;

    const auto quarters = host - *previousHostPosition;
    const auto shown = quarters * 60.0 * sampleRate / static_cast<double> (previousLength);

    // Positions that show a tempo far from the one reported are a locate (a host whose sample
    // count runs on through one); ones within their rounding of it need nothing followed.
    const auto rounding = 1.0 / roundingGrid / quarters;
    if (! (shown > tempo / maxShownRatio && shown < tempo * maxShownRatio) || std::abs (shown - tempo) <= tempo * rounding)
        return std::nullopt;

    // The rate from blocks of a few rounding steps would be mostly rounding: only longer ones
    // show it. What the positions showed over the block before counts while the run follows
    // them.
    const auto middle = host - 0.5 * quarters;
    const auto rate = shownTempo.has_value() && middle > shownTempo->at && quarters * roundingGrid >= 32.0
                          ? (shown - shownTempo->bpm) / (middle - shownTempo->at)
                          : 0.0;

    HostMove move;
    move.kind = HostMove::Kind::shownTempo;
    move.quarter = host;
    move.tempo = std::max (shown + rate * (host - middle), tempo / maxShownRatio);
    move.rampPerQuarter = rate;
    move.shown = ShownTempo { shown, middle };
    return move;
}

MusicalTimeline::HostMove MusicalTimeline::moveAtSameTempo (const Transport& report, const Reading& reading) const noexcept
{
    auto move = movedFromHost (HostMove::Kind::continues, reading);
    const auto host = move.quarter;
    const auto tempo = move.tempo;

    // What the host's positions showed lasts only while each report shows it again.
    move.forgetsShownTempo = ! report.continuesBlock;

    // A ramp the previous block went on along has ended (somewhere in that block): the
    // tempo holds from here, from the host's own position where it is exact (a later part
    // of one host block goes on along the ramp). A steep ramp that ended at or near that
    // block's start leaves the run far ahead of the host (or behind it): a host position
    // between where the ramp would have carried the run and where the steady tempo would
    // have is the ramp's end, not a locate.
    if (rampPerQuarter != 0.0 && ! report.continuesBlock)
    {
        const auto previousQuarter = previousHostPosition.value_or (quarterAt (previousStart));
        const auto steadyEnd = previousQuarter + static_cast<double> (previousLength) * (tempo / 60.0 / sampleRate);
        const auto endedInTheBlock = host >= std::min (reading.expected, steadyEnd) - positionJitter
                                     && host <= std::max (reading.expected, steadyEnd) + positionJitter;

        if (std::abs (reading.offBy) > jumpTolerance && endedInTheBlock)
        {
            move.kind = HostMove::Kind::rampEnded;
            return move;
        }

        move.rampStopsAt = std::abs (reading.offBy) <= jumpTolerance && ! isOnRoundingGrid (host) ? host : reading.expected;
    }

    if (reading.isContinuation || (isOnRoundingGrid (host) && std::abs (reading.offBy) <= positionJitter && ! reading.hostSamplesJumped))
    {
        // The continuation, or a host's rounding of it: the run stays on the exact timeline.
        move.kind = HostMove::Kind::continues;
    }
    else if (std::abs (reading.offBy) <= jumpTolerance || reading.skippedOneCycle)
    {
        move.kind = HostMove::Kind::drift;
        move.skippedSamples = samplesSkipped (report, reading.offBy, tempo);
    }
    else
    {
        move.kind = HostMove::Kind::jump;
    }

    return move;
}

void MusicalTimeline::apply (const HostMove& move, const Transport& report) noexcept
{
    if (move.forgetsShownTempo)
        shownTempo.reset();

    if (move.rampStopsAt.has_value())
        anchorAt (clock, *move.rampStopsAt, move.tempo);

    switch (move.kind)
    {
        case HostMove::Kind::continues:
            break;

        case HostMove::Kind::tempoChange:
        case HostMove::Kind::shownTempo:
        case HostMove::Kind::rampEnded:
        case HostMove::Kind::drift:
            anchorAt (clock, move.quarter, move.tempo);
            rampPerQuarter = move.rampPerQuarter;
            block.skippedSamples = move.skippedSamples;

            if (move.kind == HostMove::Kind::shownTempo)
                shownTempo = move.shown;
            break;

        case HostMove::Kind::jump:
            return jumpTo (move.quarter, move.tempo, report);
    }

    followTimeSignature (report);
}

std::int64_t MusicalTimeline::samplesSkipped (const Transport& report, double offBy, double tempo) const noexcept
{
    if (! (offBy > 0.0))
        return 0;

    const auto quartersPerHostSample = tempo / 60.0 / sampleRate;

    // The host's own sample count, where it moved on by as much as its position did (a drift
    // of a ramp moves the position, not the samples).
    if (report.timeInSamples.has_value() && expectedHostSamples.has_value())
    {
        const auto samples = *report.timeInSamples - *expectedHostSamples;
        if (samples > 0 && std::abs (static_cast<double> (samples) * quartersPerHostSample - offBy) <= positionJitter + quartersPerHostSample)
            return samples;
    }

    // Else a position beyond any drift: a missed cycle of that many samples.
    return offBy > jumpTolerance ? static_cast<std::int64_t> (std::llround (offBy / quartersPerHostSample)) : 0;
}

bool MusicalTimeline::isOnRoundingGrid (double position) noexcept
{
    const auto steps = position * roundingGrid;
    return std::abs (steps - std::round (steps)) <= 1.0e-6;
}

double MusicalTimeline::positionAfterTempoChange (double tempo, double expected, bool ramping) const noexcept
{
    // The whole quarter the change fell on: one less than half a sample ahead (a host that puts
    // a change on the sample nearest it reports it here, that fraction of a sample early), else
    // the last one inside the previous block.
    auto changeQuarter = std::ceil (expected);
    if (! (changeQuarter > expected && changeQuarter - expected < 0.5 * quartersPerSample))
        changeQuarter -= 1.0;

    if (! (changeQuarter > quarterAt (previousStart)))
        return expected;

    const auto changeSample = sampleOfChange (changeQuarter, tempo, ramping);
    return changeQuarter + (static_cast<double> (clock) - changeSample) * (tempo / 60.0 / sampleRate);
}

double MusicalTimeline::sampleOfChange (double changeQuarter, double tempo, bool ramping) const noexcept
{
    // From the previous block's start: at that block's tempo, or, where the tempo was changing
    // from block to block (a ramp), along a ramp linear in quarter notes from that tempo to the
    // new one (hosts report the tempo at a block's first sample).
    const auto quarters = changeQuarter - quarterAt (previousStart);
    const auto seconds = ramping && tempo != bpm ? 60.0 * quarters / (tempo - bpm) * std::log (tempo / bpm)
                                                 : quarters * 60.0 / bpm;
    return static_cast<double> (previousStart) + seconds * sampleRate;
}

void MusicalTimeline::jumpTo (double position, double tempo, const Transport& report) noexcept
{
    shownTempo.reset();

    const auto expected = quarterAt (clock);
    const auto expectedBar = grid.barAt (expected);
    const auto newSignature = report.timeSignature.value_or (timeSignature);

    // A loop of whole bars: the bar phase is unchanged, so the run goes on shifted. A host that
    // neither gives its loop points nor splits its block at the loop end has already played
    // the loop's first notes.
    const auto length = grid.length (expectedBar);
    const auto bars = std::round ((position - expected) / length);

    if (newSignature == grid.timeSignatureOf (expectedBar) && bars != 0.0
        && std::abs (position - expected - bars * length) <= positionJitter)
    {
        // The host's position holds from this sample: a loop end falls on the host's sample
        // nearest it, the loop start on the sample after.
        const auto shift = bars * length;
        grid.shift (shift);
        ++mappingVersion;
        anchorAt (clock, position, tempo);
        block.shiftedBy = shift;
        return;
    }

    anchorAt (clock, position, tempo);
    timeSignature = newSignature;

    const auto newLength = newSignature.barLength();
    const auto barStart = hostBarStartTrusted && holdsPosition (report, position, newLength)
                            ? *report.ppqBarStart
                            : lineAtOrBefore (position, grid.latestSpan().firstBarStart, newLength);

    // Bars count on across a jump: reaching a bar line, or landing on one, starts a new bar;
    // landing inside a bar keeps the bar (and so every cycle) where it was.
    auto bar = expectedBar;
    if (std::abs (position - barStart) <= BarGrid::lineSlack && ! grid.isOnBarLine (expected))
        ++bar;

    grid.reset (bar, barStart, newSignature);
    ++mappingVersion;
    block.jumped = true;
}

void MusicalTimeline::changeGridFrom (std::int64_t bar, double line, TimeSignature signature) noexcept
{
    grid.changeFrom (bar, line, signature);

    // A line whose sample an earlier block played: the bars from it were played on the old
    // grid (a block that starts on the line's nearest sample played nothing of them).
    if (sampleAt (line) < clock)
    {
        block.regridded = true;
        block.regridFromBar = bar;
    }
}

void MusicalTimeline::followTimeSignature (const Transport& report) noexcept
{
    const auto position = quarterAt (clock);

    if (! report.timeSignature.has_value() || *report.timeSignature == grid.latestSpan().timeSignature)
    {
        checkHostBarStart (report, position);
        return;
    }

    const auto signature = *report.timeSignature;
    timeSignature = signature;
    ++mappingVersion;

    // A clock that knows the bar line where the new signature starts.
    if (report.timeSignatureStartsAt.has_value())
    {
        const auto bar = grid.barAt (*report.timeSignatureStartsAt);
        changeGridFrom (bar, grid.start (bar), signature);
        return;
    }

    // The host's bar start, where it holds the position (also a bar that starts off the grid).
    if (hostBarStartTrusted && holdsPosition (report, position, signature.barLength()))
    {
        const auto barStart = *report.ppqBarStart;
        const auto bar = grid.barAt (barStart);
        changeGridFrom (grid.isOnBarLine (barStart) ? bar : bar + 1, barStart, signature);
        return;
    }

    // Hosts report the signature in force at the block start: one that changed at a bar line
    // inside the previous block starts there, and so does one a host reports a block late
    // (the line lies in the block before that); otherwise it starts at the next bar line.
    const auto bar = grid.barAt (position);
    const auto line = grid.start (bar);

    if (line > quarterAt (blockBeforePreviousStart))
        changeGridFrom (bar, line, signature);
    else
        changeGridFrom (bar + 1, grid.start (bar + 1), signature);
}

void MusicalTimeline::checkHostBarStart (const Transport& report, double position) noexcept
{
    // A host's bar start is judged once per value it takes, once it holds the position: while
    // it stays, so does the verdict.
    if (report.ppqBarStart == previousHostBarStart && hostBarStartJudged)
        return;

    previousHostBarStart = report.ppqBarStart;
    hostBarStartJudged = false;

    if (! report.ppqBarStart.has_value())
        return;

    const auto bar = grid.barAt (position);

    if (! holdsPosition (report, position, grid.length (bar)))
        return;

    hostBarStartJudged = true;

    const auto hostBarStart = *report.ppqBarStart;

    if (std::abs (hostBarStart - grid.start (bar)) > barStartSlack)
    {
        hostBarStartTrusted = false;
        agreeingBarLines = 0;
        return;
    }

    if (std::abs (hostBarStart - lastAgreeingBarLine) > barStartSlack || agreeingBarLines == 0)
    {
        ++agreeingBarLines;
        lastAgreeingBarLine = hostBarStart;
    }

    if (agreeingBarLines >= 2)
        hostBarStartTrusted = true;
}

void MusicalTimeline::describeBlock() noexcept
{
    const auto position = quarterAt (clock);

    // Most blocks lie in the bar of the block before.
    auto bar = block.bar;
    if (! (block.started == false && grid.start (bar) <= position + BarGrid::lineSlack && position + BarGrid::lineSlack < grid.start (bar + 1)))
        bar = grid.barAt (position);

    block.isPlaying = true;
    block.ppqPosition = position;
    block.ppqBarStart = grid.start (bar);
    block.bar = bar;
    block.bpm = bpm;
    block.timeSignature = grid.timeSignatureOf (bar);
}
