/*
 * Turns a scripted host run into the audio blocks a plug-in would be handed, with the position,
 * tempo and meter each block reports. The playing stretches are first cut into spans, within which
 * the position runs on without a jump. The blocks are then laid over all stretches, using the
 * spans to place each block on the timeline and to cut it where the host would. Sample counts run
 * from the start of the script, and quarters are song positions. Nothing is cached: each call
 * works everything out again from the script.
 */
#include "HostScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
    // Positions computed from seconds may land a hair below a step or a bar line they stand on.
    constexpr double onTheLine = 1.0e-9;

    // The sample nearest a time in samples, an exact half rounding up. Times come out of double
    // arithmetic a few billionths of a sample off: within a millionth of a half is a half.
    std::int64_t nearestSample (double exact)
    {
        // Floor rather than a plain cast, because times before quarter 0 are negative: -2.6 gives
        // -3, where a cast alone would give -2.
        return static_cast<std::int64_t> (std::floor (exact + 0.5 + 1.0e-6));
    }
}

std::int64_t HostScript::length() const
{
    std::int64_t total = 0;
    for (const auto& s : stretches)
        total += s.length;
    return total;
}

// Fractional numbers print with the stream's default six significant digits, so the text shows a
// script but may not reproduce its positions exactly.
std::string HostScript::describe() const
{
    std::ostringstream out;
    out << "host: " << sampleRate << " Hz, tempo " << tempo.initialBpm;
    for (const auto& s : tempo.steps)
        out << ", " << s.bpm << " from quarter " << s.quarter << (s.ramped ? " (ramped to the next)" : "");
    out << "; meter";
    for (const auto& s : meter.sections)
        out << " " << s.numerator << "/" << s.denominator << " from bar " << s.firstBar << " (quarter " << s.start << ")";
    out << "; " << (splitsBlocksAtMapChanges ? "splits" : "does not split") << " blocks at map changes";
    if (reportsMeterLate)
        out << "; reports a new meter a block late";
    if (! reportsBarStart)
        out << "; reports no bar start";
    if (! preparesAgainBefore.empty())
        out << "; prepares again before " << preparesAgainBefore.size() << " blocks";
    if (! skippedBlocks.empty())
    {
        // Skipped blocks are indices into the finished, cut blocks, not into blockSizes, so the
        // blocks must be built to name their samples. An index past the last block is left out.
        const auto blocks = blocksOf (*this);
        for (auto b : skippedBlocks)
            if (b < blocks.size())
                out << "; skips block " << b << " (samples " << blocks[b].start << " to " << blocks[b].start + blocks[b].length << ")";
    }
    for (const auto& [press, release] : fillKeyHeld)
        out << "; fill key held from sample " << press << " to " << release;
    if (loop.on)
        out << "; loop " << loop.start << " to " << loop.end << (loop.splitsBlocks ? " (split)" : " (not split)");
    out << "\n  transport:";
    std::int64_t at = 0;
    for (const auto& s : stretches)
    {
        out << "\n    sample " << at << ": ";
        if (s.playing)
            out << "play from quarter " << s.from;
        else
            out << "stopped";
        out << " for " << s.length << " samples";
        at += s.length;
    }
    out << "\n  block sizes:";
    for (size_t i = 0; i < blockSizes.size() && i < 24; ++i)
        out << " " << blockSizes[i];
    if (blockSizes.size() > 24)
        out << " ... (" << blockSizes.size() << ", cycled)";
    return out.str();
}

// A key that falls in a skipped block arrives at that block's end. With blocks of 10,000 and only
// block 1 skipped, sample 12,000 becomes 20,000, while 20,000 itself stays.
std::int64_t sampleKeyArrives (const HostScript& script, std::int64_t sample)
{
    if (script.skippedBlocks.empty())
        return sample;

    const auto blocks = blocksOf (script);
    for (auto b : script.skippedBlocks)
        if (b < blocks.size() && sample >= blocks[b].start && sample < blocks[b].start + blocks[b].length)
            return blocks[b].start + blocks[b].length;
    return sample;
}

// Press and release are both moved to where they arrive. If both fall in the same skipped block
// they land on one sample, the half-open range is empty and the key is never held.
bool fillKeyHeldAt (const HostScript& script, std::int64_t sample)
{
    for (const auto& [press, release] : script.fillKeyHeld)
        if (sampleKeyArrives (script, press) <= sample && sample < sampleKeyArrives (script, release))
            return true;
    return false;
}

// Doesn't check that the quarter lies inside the span: the result can be past endSample, and
// callers compare it themselves.
std::int64_t HostSpan::sampleOf (const HostScript& script, double quarter) const
{
    return startSample + nearestSample (script.tempo.secondsBetween (startQuarter, quarter) * script.sampleRate);
}

// The inverse of sampleOf, but unrounded: a change that rounds to this sample can still lie a
// fraction of a sample after the quarter returned.
double HostSpan::quarterAt (const HostScript& script, std::int64_t sample) const
{
    return script.tempo.quarterAfter (startQuarter, static_cast<double> (sample - startSample) / script.sampleRate);
}

// The spans come out in order, without overlap and none empty; stopped stretches have no span. A
// one-bar loop at 120 BPM and 48 kHz, played from 0 for 192,000 samples, gives a start span from 0
// to 96,000 and a loop span from 96,000 to 192,000.
std::vector<HostSpan> spansOf (const HostScript& script)
{
    std::vector<HostSpan> spans;
    std::int64_t at = 0;
    auto wasPlaying = false;

    for (const auto& stretch : script.stretches)
    {
        const auto end = at + stretch.length;

        if (stretch.playing && stretch.length > 0)
        {
            HostSpan span;
            span.entry = wasPlaying ? HostSpan::Entry::locate : HostSpan::Entry::start;
            span.startSample = at;
            span.startQuarter = stretch.from;

            // The host loops each time the position reaches the loop end.
            for (;;)
            {
                span.endSample = end;

                // A position already at or past the loop end plays on without looping.
                if (script.loop.on && span.startQuarter < script.loop.end)
                {
                    const auto loopEnd = span.sampleOf (script, script.loop.end);

                    if (loopEnd < end)
                        span.endSample = std::max (loopEnd, span.startSample);
                }

                // A start so close to the loop end that both round to one sample leaves an empty
                // span. It is dropped, and the loop's span takes over at that same sample.
                if (span.endSample > span.startSample)
                    spans.push_back (span);

                if (span.endSample >= end)
                    break;

                const auto from = span.endSample;
                span = {};
                span.entry = HostSpan::Entry::loop;
                span.startSample = from;
                span.startQuarter = script.loop.start;
            }
        }

        // An empty stretch counts as not playing, so a playing stretch after it is a start, not a
        // locate.
        wasPlaying = stretch.playing && stretch.length > 0;
        at = end;
    }

    return spans;
}

std::vector<HostBlock> blocksOf (const HostScript& script)
{
    const auto spans = spansOf (script);
    std::vector<HostBlock> blocks;
    std::int64_t at = 0;
    size_t nextSize = 0;
    size_t span = 0;

    std::vector<double> changes;
    for (const auto& step : script.tempo.steps)
        changes.push_back (step.quarter);
    for (const auto& meterChange : script.meter.sections)
        changes.push_back (meterChange.start);

    for (const auto& stretch : script.stretches)
    {
        const auto end = at + stretch.length;

        while (at < end)
        {
            // Each block takes the next size, even after a cut: with sizes 512 and 256, a first
            // block cut to 100 is followed by one of 256, not 412. The cycle runs on across
            // stretches, and the list must not be empty.
            auto n = static_cast<std::int64_t> (script.blockSizes[nextSize++ % script.blockSizes.size()]);
            n = std::min (n, end - at);

            HostBlock block;
            block.start = at;
            block.playing = stretch.playing;

            if (stretch.playing)
            {
                // A block that isn't split at loop ends can run over several spans, so more than
                // one may have to be passed here.
                while (span + 1 < spans.size() && spans[span + 1].startSample <= at)
                    ++span;

                const auto& s = spans[span];
                auto q = s.quarterAt (script, at);

                // A change whose nearest sample is the block's first stands there: the host's
                // map puts changes on samples.
                for (auto change : changes)
                    if (change > q && s.sampleOf (script, change) == at)
                        q = change;
                // The hair is added only for looking up bar, meter and tempo; the position
                // reported stays as it is.
                const auto bar = script.meter.barAt (q + onTheLine);
                const auto* section = &script.meter.sectionOf (bar);

                // A host reporting the meter late shows the one the previous block started in.
                if (script.reportsMeterLate && ! blocks.empty() && blocks.back().playing && blocks.back().start >= s.startSample)
                {
                    const auto& before = script.meter.sectionOf (script.meter.barAt (blocks.back().ppq + onTheLine));
                    block.reportsLate = before.numerator != section->numerator || before.denominator != section->denominator;
                    section = &before;
                }

                block.ppq = q;
                block.barStart = script.meter.barStart (bar);
                block.hasBarStart = script.reportsBarStart;
                block.bpm = script.tempo.bpmAt (q + onTheLine);
                block.numerator = section->numerator;
                block.denominator = section->denominator;
                // Follows the song position, not the script's sample count: quarter -4 at a steady
                // 120 BPM and 48 kHz gives -96,000, and a locate makes it jump.
                block.timeInSamples = nearestSample (script.tempo.secondsBetween (0.0, q) * script.sampleRate);

                // Where the host cuts the block: the next span if it starts with a locate or
                // a start (always) or a loop (where the host splits there), a map change.
                if (span + 1 < spans.size() && spans[span + 1].startSample < at + n
                    && (spans[span + 1].entry != HostSpan::Entry::loop || script.loop.splitsBlocks))
                    n = spans[span + 1].startSample - at;

                for (auto change : changes)
                {
                    const auto sample = s.sampleOf (script, change);
                    // Since n shrinks as cuts are found, the nearest change wins in whatever order
                    // they are listed. A change at or beyond the span's end is not reached in this
                    // pass.
                    if (change > q + onTheLine && sample > at && sample < at + n && sample < s.endSample)
                    {
                        if (script.splitsBlocksAtMapChanges)
                            n = sample - at;
                        else
                            block.reportsLate = true;
                    }
                }
            }
            else
            {
                block.bpm = script.tempo.initialBpm;
            }

            // A ramp, a step inside a block the host does not split there, or a loop end it does
            // not split at, where the loop's start lies at another tempo or meter than the one
            // the block reports, or a change lies between the loop's start and the block's end.
            for (auto p = span; stretch.playing && p < spans.size() && spans[p].startSample < at + n; ++p)
            {
                const auto& s = spans[p];
                const auto from = p == span ? block.ppq : s.startQuarter;
                const auto to = s.quarterAt (script, std::min (at + n, s.endSample));
                // Looking a hair before the end leaves a step exactly on the block's end to the
                // next block.
                block.reportsLate = block.reportsLate || script.tempo.bpmAt (from + onTheLine) != block.bpm
                                    || script.tempo.bpmAt (to - onTheLine) != block.bpm;

                if (p != span)
                {
                    const auto& meterThere = script.meter.sectionOf (script.meter.barAt (from + onTheLine));
                    block.reportsLate = block.reportsLate || meterThere.numerator != block.numerator || meterThere.denominator != block.denominator
                                        || std::any_of (changes.begin(), changes.end(), [&] (double c) { return c > from + onTheLine && c < to; });
                }
            }

            block.length = static_cast<int> (n);
            blocks.push_back (block);
            // Advances by the cut length, not the size asked for, so the blocks join without gaps
            // and add up to length().
            at += n;
        }
    }

    return blocks;
}
