#include "ReferenceSchedule.h"

#include "ReferenceDraws.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

namespace
{
    // A jump lands "at the same place in the bar" within the coarsest grid hosts round their
    // positions to.
    constexpr double samePlace = 1.5 / 1920.0;

    // Positions computed two ways may differ by this much and still be one.
    constexpr double sameQuarter = 1.0e-9;

    // What each span of playback continues from.
    struct SpanRun
    {
        bool continues = false;        // a jump by whole bars: the run goes on
        std::int64_t firstBar = 0;     // the host's bar at the span's start
        std::int64_t firstRunBar = 0;  // bars played before that bar, in the run
        std::int64_t chainEnd = 0;     // where the run next stops or jumps
        double shift = 0.0;            // continuing: the whole bars the jump moved by
    };

    std::vector<SpanRun> runsOf (const HostScript& script, const std::vector<HostSpan>& spans)
    {
        const auto& meter = script.meter;
        std::vector<SpanRun> runs (spans.size());

        for (size_t i = 0; i < spans.size(); ++i)
        {
            auto& run = runs[i];
            const auto& span = spans[i];
            run.firstBar = meter.barAt (span.startQuarter);

            if (span.entry == HostSpan::Entry::start)
                continue;

            // Where the run would have been, had the host gone on.
            const auto& before = spans[i - 1];
            const auto expected = before.quarterAt (script, span.startSample);
            const auto expectedBar = meter.barAt (expected);
            const auto runBarOf = [&] (std::int64_t bar) { return runs[i - 1].firstRunBar + (bar - runs[i - 1].firstBar); };

            // The same place in a bar of the same meter (a hair before a bar line is that line):
            // the bar the run would have been in there.
            const auto placeTo = span.startQuarter - meter.barStart (run.firstBar);
            const auto& to = meter.sectionOf (run.firstBar);
            auto continuesFrom = expectedBar;
            auto samePlaceFound = false;

            for (auto bar : { expectedBar, expectedBar + 1, expectedBar - 1 })
            {
                // From a bar line onto one: the meter of the bar the run completes there (a
                // change on that line was never played).
                const auto lineToLine = placeTo <= samePlace && std::abs (meter.barStart (bar) - expected) <= samePlace;
                const auto& from = meter.sectionOf (lineToLine ? bar - 1 : bar);
                if (! samePlaceFound && from.numerator == to.numerator && from.denominator == to.denominator
                    && std::abs (meter.barStart (bar) + placeTo - expected) <= samePlace)
                {
                    continuesFrom = bar;
                    samePlaceFound = true;
                }
            }

            if (samePlaceFound && continuesFrom != run.firstBar)
            {
                run.continues = true;
                run.firstRunBar = runBarOf (continuesFrom);
                run.shift = meter.barStart (run.firstBar) - meter.barStart (continuesFrom);
            }
            else
            {
                run.firstRunBar = runBarOf (expectedBar) + (meter.isOnBarLine (span.startQuarter) && ! meter.isOnBarLine (expected) ? 1 : 0);
            }
        }

        for (size_t i = spans.size(); i-- > 0;)
            runs[i].chainEnd = i + 1 < spans.size() && runs[i + 1].continues ? runs[i + 1].chainEnd : spans[i].endSample;

        return runs;
    }

    // The sample of a position reached from span `i`, following the run through jumps by whole
    // bars; past the run's next stop or jump: that sample, cut.
    std::pair<std::int64_t, bool> sampleFrom (const HostScript& script, const std::vector<HostSpan>& spans,
                                              const std::vector<SpanRun>& runs, size_t i, double quarter)
    {
        for (;;)
        {
            const auto sample = spans[i].sampleOf (script, quarter);

            if (sample < spans[i].endSample)
                return { sample, false };

            if (i + 1 < spans.size() && runs[i + 1].continues)
            {
                quarter += runs[i + 1].shift;
                ++i;
                continue;
            }

            return { spans[i].endSample, true };
        }
    }

    // A beat's place in its row: the start, and the notes it plays (none: it ends the row's note).
    struct Occurrence
    {
        std::int64_t sample;
        size_t span;
        double quarter;
        std::vector<ReferenceNote> notes;
        std::vector<std::int64_t> chainEnds;
    };

    // A row's beat place within a bar, in steps from the bar start: beat 1 swung early plays at
    // the end of the same bar.
    double placeOf (const ReferencePattern::Row& row, double beatsPerBar, int i)
    {
        const auto place = i + static_cast<double> (row.beats[(size_t) i].swing) / 8.0;
        return place < 0.0 ? place + beatsPerBar : place;
    }

    // The row's beats in time order within a bar of `beatsPerBar` beats, as positions in steps
    // from the bar start.
    std::vector<std::pair<double, int>> groupsOf (const ReferencePattern::Row& row, double beatsPerBar)
    {
        std::vector<std::pair<double, int>> groups;

        for (int i = 0; i < static_cast<int> (std::ceil (beatsPerBar)); ++i)
            groups.push_back ({ placeOf (row, beatsPerBar, i), i });

        std::stable_sort (groups.begin(), groups.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        return groups;
    }

    // A beat place of a row: one that is on, in the row's time order, or (played false) the
    // first place of a row after it was switched off.
    struct Decision
    {
        size_t span;
        std::int64_t sample;
        bool played;
    };

    // Whether the row's most recent place decided in span `span`, at or before `sample`, played.
    bool lastPlayed (const std::vector<Decision>& decisions, size_t span, std::int64_t sample)
    {
        auto played = false;
        auto latest = std::numeric_limits<std::int64_t>::min();
        for (const auto& d : decisions)
            if (d.span == span && d.sample <= sample && d.sample >= latest)
            {
                latest = d.sample;
                played = d.played;
            }
        return played;
    }

    bool conditionHolds (int condition, bool fill, bool firstBar, bool previousPlayed, bool neighbourPlayed)
    {
        switch (condition)
        {
            case 1: return fill;
            case 2: return ! fill;
            case 3: return firstBar;
            case 4: return ! firstBar;
            case 5: return previousPlayed;
            case 6: return ! previousPlayed;
            case 7: return neighbourPlayed;
            case 8: return ! neighbourPlayed;
            default: return true;
        }
    }

    // What a row has counted: the bars it played while on, and each beat's bar of its cycle.
    struct RowCount
    {
        std::int64_t barsPlayed = 0;
        std::array<int, PatternSize::numBeats> cycleBar {};

        void restart() { barsPlayed = 0; cycleBar.fill (0); }

        // Bars crossed: each beat moves on through the cycle it has at that moment, back to its
        // first bar past the cycle's end.
        void count (std::int64_t bars, const ReferencePattern::Row& row)
        {
            for (std::int64_t i = 0; i < bars; ++i)
            {
                ++barsPlayed;
                for (size_t b = 0; b < cycleBar.size(); ++b)
                    cycleBar[b] = cycleBar[b] + 1 < row.beats[b].barsToRepeatOver ? cycleBar[b] + 1 : 0;
            }
        }
    };

    // The samples where a row's sounding note ends and its waiting parts are dropped: the row
    // switched off, or given another note number or channel, while on.
    std::vector<std::int64_t> rowCutsOf (const EditedPattern& edited, int r)
    {
        std::vector<std::int64_t> cuts;
        for (auto sample : edited.editSamples())
        {
            const auto& before = edited.at (sample - 1).rows[(size_t) r];
            const auto& after = edited.at (sample).rows[(size_t) r];
            if (before.on && (! after.on || after.note != before.note || after.channel != before.channel))
                cuts.push_back (sample);
        }
        return cuts;
    }

    std::vector<Occurrence> occurrencesOf (const EditedPattern& edited, int r, const HostScript& script,
                                           const std::vector<HostSpan>& spans, const std::vector<SpanRun>& runs,
                                           const std::vector<Decision>& rowAbove, std::vector<Decision>& decisions)
    {
        const auto& meter = script.meter;
        const auto& constants = edited.first();   // the seed and the humanise settings are not edited
        const auto edits = edited.editSamples();
        const auto rowAt = [&] (std::int64_t sample) -> const ReferencePattern::Row& { return edited.at (sample).rows[(size_t) r]; };
        std::vector<Occurrence> occurrences;

        RowCount counted;
        std::int64_t runBarReached = 0;

        for (size_t s = 0; s < spans.size(); ++s)
        {
            const auto& span = spans[s];
            const auto lastBar = meter.barAt (span.quarterAt (script, span.endSample)) + 1;
            auto previousPlayed = false;   // every span starts a run: nothing has played

            // A start counts from nothing (a row that is off too); a jump counts the bars it
            // moves the run on by, for a row that is on.
            if (span.entry == HostSpan::Entry::start)
                counted.restart();
            else if (rowAt (span.startSample).on)
                counted.count (runs[s].firstRunBar - runBarReached, rowAt (span.startSample));

            // The row's layout: its beats per bar, taken when it enters a bar or is switched on,
            // and the swings of the version it last played in.
            auto wasOn = false;
            auto beatsPerBar = static_cast<double> (rowAt (span.startSample).beatsPerBar);
            const ReferencePattern::Row* laidOut = &rowAt (span.startSample);

            for (auto bar = runs[s].firstBar; bar <= lastBar; ++bar)
            {
                const auto barStart = meter.barStart (bar);
                const auto barLength = meter.barLength (bar);
                const auto line = span.sampleOf (script, barStart);
                const auto entry = std::max (line, span.startSample);
                const auto barEnd = std::min (span.sampleOf (script, meter.barStart (bar + 1)), span.endSample);
                const auto runBar = runs[s].firstRunBar + (bar - runs[s].firstBar);

                if (entry >= span.endSample)
                    break;

                // A bar line crossed while the row is on counts (one it is switched on at too).
                if (bar != runs[s].firstBar && rowAt (line).on)
                    counted.count (1, rowAt (line));
                runBarReached = runBar;

                if (rowAt (entry).on)
                {
                    beatsPerBar = static_cast<double> (rowAt (entry).beatsPerBar);
                    laidOut = &rowAt (entry);
                }

                // The bar in stretches between edits: each decides the beats whose places fall in
                // it (a place a hair before the next bar line may share its sample).
                std::vector<std::int64_t> cuts { entry };
                for (auto e : edits)
                    if (e > entry && e <= barEnd && e < span.endSample)
                        cuts.push_back (e);
                cuts.push_back (span.endSample);

                std::uint32_t playedInBar = 0;

                for (size_t k = 0; k + 1 < cuts.size(); ++k)
                {
                    const auto from = cuts[k];
                    const auto to = cuts[k + 1];
                    const auto& pattern = edited.at (from);
                    const auto& row = pattern.rows[(size_t) r];

                    if (! row.on)
                    {
                        // Switched off: from its next place (as it was laid out) on, the row
                        // below sees it as not playing.
                        if (wasOn)
                        {
                            const auto n = beatsPerBar;
                            auto next = std::numeric_limits<std::int64_t>::max();
                            for (auto b : { bar, bar + 1 })
                                for (const auto& [place, index] : groupsOf (*laidOut, n))
                                {
                                    const auto sample = span.sampleOf (script, meter.barStart (b) + meter.barLength (b) / n * place);
                                    if (sample >= from)
                                        next = std::min (next, sample);
                                }
                            decisions.push_back ({ s, next, false });
                        }

                        wasOn = false;
                        continue;
                    }

                    // Switched on: the row takes its layout here, and every beat of the bar
                    // from here on may play; a place it was to count as not played, not reached
                    // yet, it decides itself.
                    if (! wasOn)
                        decisions.erase (std::remove_if (decisions.begin(), decisions.end(),
                                                         [&] (const Decision& d) { return d.span == s && d.sample >= from; }),
                                         decisions.end());

                    if (! wasOn && from != entry)
                    {
                        beatsPerBar = static_cast<double> (row.beatsPerBar);
                        playedInBar = 0;
                    }

                    wasOn = true;
                    laidOut = &row;
                    const auto n = beatsPerBar;
                    const auto step = barLength / n;
                    const auto groups = groupsOf (row, n);

                    // The places already passed count as played in this bar: an edit never
                    // brings a beat back to a place the bar has passed.
                    for (const auto& [place, index] : groups)
                        if (span.sampleOf (script, barStart + step * place) < from)
                            playedInBar |= 1u << index;

                    for (size_t g = 0; g < groups.size(); ++g)
                    {
                        const auto [place, index] = groups[g];
                        const auto quarter = barStart + step * place;
                        const auto sample = span.sampleOf (script, quarter);

                        if (sample >= to || ((playedInBar >> index) & 1u) != 0)
                            continue;

                        playedInBar |= 1u << index;
                        Occurrence occurrence { sample, s, quarter, {}, {} };
                        const auto& beat = row.beats[(size_t) index];
                        const auto patternBar = static_cast<size_t> (counted.cycleBar[(size_t) index]);
                        auto velocity = velocityByte (beat.barVelocity[patternBar], beat.velocity);

                        if (constants.humanise.on)
                        {
                            const auto onCount = ReferenceDraws::startsOnCount (index, static_cast<float> (n), meter.sectionOf (bar).numerator);
                            velocity = ReferenceDraws::humanisedVelocity (constants.humanise, velocity, constants.seed, r, index + 1,
                                                                          counted.barsPlayed, onCount);
                        }

                        // Decided in order: the condition, the bar of its cycle, the draw.
                        auto played = false;
                        if (beat.on)
                        {
                            const auto fill = pattern.fill || fillKeyHeldAt (script, sample);
                            const auto neighbourPlayed = r > 0 && lastPlayed (rowAbove, s, sample);
                            played = conditionHolds (beat.condition, fill, runBar == runs[s].firstRunBar, previousPlayed, neighbourPlayed)
                                     && beat.barOn[patternBar]
                                     && ReferenceDraws::sounds (beat.probability, constants.seed, r, index + 1, counted.barsPlayed);
                            if (beat.condition >= 5)
                                previousPlayed = played;
                        }

                        // Every beat place counts for the row below, one that is off as not played.
                        decisions.push_back ({ s, sample, played });

                        if (played && velocity > 0)
                        {
                            ReferenceNote note;
                            note.row = r;
                            note.channel = row.channel;
                            note.key = row.note;
                            note.velocity = velocity;

                            const auto add = [&] (double on, double off)
                            {
                                const auto [start, startCut] = sampleFrom (script, spans, runs, s, on);
                                if (startCut)
                                    return;
                                const auto [end, endCut] = sampleFrom (script, spans, runs, s, off);
                                note.startQuarter = on;
                                note.endQuarter = off;
                                note.start = start;
                                note.end = end;
                                note.endedByJumpOrStop = endCut;
                                occurrence.notes.push_back (note);
                                occurrence.chainEnds.push_back (runs[s].chainEnd);
                            };

                            const auto length = static_cast<double> (row.ownLengths ? beat.length : row.length);
                            const auto swing = static_cast<double> (beat.swing);
                            const auto nextGroup = g + 1 < groups.size()
                                                       ? barStart + step * groups[g + 1].first
                                                       : meter.barStart (bar + 1) + meter.barLength (bar + 1) / n * groups[0].first;

                            if (beat.ratchet <= 1 && row.ownLengths && length >= 1.0)
                            {
                                // A whole step of its own: to the row's next beat (one in the next
                                // bar lies where that bar's layout puts it).
                                add (quarter, nextGroup);
                                if (! occurrence.notes.empty() && g + 1 == groups.size())
                                    occurrence.notes.back().lastsToNextBeat = true;
                            }
                            else if (beat.ratchet <= 1)
                            {
                                // Swing moves the start by an eighth of a step and the end by a
                                // whole step's swing: the end lies `length` steps after where the
                                // beat would start unswung, moved by the swing. An end at or before
                                // the start asks for no length.
                                const auto unswungStart = quarter - step * swing / 8.0;
                                add (quarter, std::max (quarter, unswungStart + step * (length + swing)));
                            }
                            else
                            {
                                // A next beat in the next bar lies where that bar's layout puts
                                // it: there the row's next place ends the group.
                                const auto groupEnd = g + 1 < groups.size() ? std::min (quarter + step, nextGroup) : quarter + step;
                                const auto part = step / beat.ratchet;

                                for (int j = 0; j < beat.ratchet; ++j)
                                {
                                    const auto on = quarter + part * j;
                                    if (on >= groupEnd - sameQuarter)
                                        break;
                                    add (on, std::min (on + part * std::min (length, 1.0), groupEnd));
                                }
                            }
                        }

                        occurrences.push_back (std::move (occurrence));
                    }
                }
            }
        }

        // Switched off, or moved to another key or channel: the row's notes decided before
        // end there at once (as at a stop, none is lengthened past it), and its parts still to
        // come are dropped.
        const auto rowCuts = rowCutsOf (edited, r);
        for (auto& occurrence : occurrences)
        {
            const auto cut = std::upper_bound (rowCuts.begin(), rowCuts.end(), occurrence.sample);
            if (cut == rowCuts.end())
                continue;

            for (size_t p = occurrence.notes.size(); p-- > 0;)
            {
                auto& note = occurrence.notes[p];
                if (note.start >= *cut)
                {
                    occurrence.notes.erase (occurrence.notes.begin() + (std::ptrdiff_t) p);
                    occurrence.chainEnds.erase (occurrence.chainEnds.begin() + (std::ptrdiff_t) p);
                }
                else
                {
                    if (note.end > *cut)
                    {
                        note.end = *cut;
                        note.endedByJumpOrStop = false;
                    }
                    occurrence.chainEnds[p] = std::min (occurrence.chainEnds[p], *cut);
                }
            }
        }

        return occurrences;
    }
}

namespace
{
    // The samples of the blocks the host skipped (it did not process them): [first, end).
    std::vector<std::pair<std::int64_t, std::int64_t>> skipsOf (const HostScript& script)
    {
        std::vector<std::pair<std::int64_t, std::int64_t>> skips;
        const auto blocks = blocksOf (script);

        for (auto b : script.skippedBlocks)
            if (b < blocks.size())
                skips.push_back ({ blocks[b].start, blocks[b].start + blocks[b].length });

        return skips;
    }

    // A skipped block continues the run, but nothing can be heard inside it: a note due there
    // starts at the next block's first sample, or not at all if it would have ended by then;
    // a note ending there ends at that sample. Returns whether the note is heard.
    bool heardAfterSkips (ReferenceNote& note, const std::vector<std::pair<std::int64_t, std::int64_t>>& skips)
    {
        for (const auto& [first, end] : skips)
        {
            if (note.start >= first && note.start < end)
            {
                if (note.end <= end)
                    return false;
                note.start = end;
            }
            else if (note.end >= first && note.end < end)
            {
                note.end = end;
            }
        }

        return true;
    }
}

std::int64_t shortestNote (double sampleRate)
{
    return std::max<std::int64_t> (1, std::llround (0.001 * sampleRate));
}

int velocityByte (float barVelocity, float velocity)
{
    const float product = barVelocity * velocity * 127.0f;   // in float, as stored values multiply
    const auto rounded = std::nearbyint (static_cast<double> (product));   // halves to even
    return static_cast<int> (std::clamp (rounded, 0.0, 127.0));
}

std::string ReferenceNote::describe() const
{
    std::ostringstream out;
    out << "[" << start << ", " << end << ") ch " << channel << " key " << key << " vel " << velocity << " row " << row
        << " (quarters " << startQuarter << " to " << endQuarter << (endedByJumpOrStop ? ", ended by a stop or jump" : "") << ")";
    return out.str();
}

std::vector<ReferenceNote> referenceSchedule (const EditedPattern& pattern, const HostScript& script)
{
    const auto spans = spansOf (script);
    const auto runs = runsOf (script, spans);
    const auto skippedSpans = skipsOf (script);

    struct Planned
    {
        ReferenceNote note;
        std::int64_t chainEnd;
    };

    std::map<std::pair<int, int>, std::vector<Planned>> byKey;
    std::vector<Decision> rowAbove;

    for (int r = 0; r < (int) pattern.first().rows.size(); ++r)
    {
        // A row's note ends at the row's next beat at the latest: that beat either starts a
        // note of the key or ends the row's note; a part of a group still to come there is
        // dropped.
        std::vector<Decision> decisions;
        const auto occurrences = occurrencesOf (pattern, r, script, spans, runs, rowAbove, decisions);
        rowAbove = std::move (decisions);

        for (size_t o = 0; o < occurrences.size(); ++o)
            for (size_t p = 0; p < occurrences[o].notes.size(); ++p)
            {
                auto note = occurrences[o].notes[p];
                if (note.lastsToNextBeat && ! note.endedByJumpOrStop)
                {
                    const auto chainEnd = occurrences[o].chainEnds[p];
                    note.end = std::max (note.end, o + 1 < occurrences.size() ? std::min (occurrences[o + 1].sample, chainEnd) : chainEnd);
                }
                // A part that would start at the row's next place (in the same span: within the
                // rounding of doubles of it) belongs to no one.
                const auto* next = o + 1 < occurrences.size() ? &occurrences[o + 1] : nullptr;
                if (next != nullptr && (next->span == occurrences[o].span ? note.startQuarter >= next->quarter - sameQuarter : note.start >= next->sample))
                    continue;
                if (o + 1 < occurrences.size() && occurrences[o + 1].sample < note.end)
                {
                    note.end = occurrences[o + 1].sample;
                    note.endedByJumpOrStop = false;
                }

                byKey[{ note.channel, note.key }].push_back ({ note, occurrences[o].chainEnds[p] });
            }
    }

    const auto shortest = shortestNote (script.sampleRate);
    std::vector<ReferenceNote> notes;

    for (auto& [key, planned] : byKey)
    {
        std::stable_sort (planned.begin(), planned.end(), [] (const auto& a, const auto& b) { return a.note.start < b.note.start; });

        // A note of the key ends where the next one starts; one due in a skipped block is heard
        // from the next block's first sample, if it still sounds there.
        std::vector<Planned> heard;
        for (size_t i = 0; i < planned.size(); ++i)
        {
            auto endedByKey = planned[i].note;
            for (auto j = i + 1; j < planned.size(); ++j)
                if (planned[j].note.start > endedByKey.start)
                {
                    endedByKey.end = std::min (endedByKey.end, planned[j].note.start);
                    break;
                }

            auto p = planned[i];
            if (heardAfterSkips (endedByKey, skippedSpans) && heardAfterSkips (p.note, skippedSpans))
                heard.push_back (p);
        }

        // Two note-ons at one sample: one note, sounding while either would (the row whose
        // note is cut by its switch-off no longer holds it).
        std::vector<Planned> merged;
        for (const auto& p : heard)
        {
            if (! merged.empty() && merged.back().note.start == p.note.start)
            {
                auto& into = merged.back().note;
                into.velocity = std::max (into.velocity, p.note.velocity);
                if (p.note.end > into.end)
                {
                    into.end = p.note.end;
                    into.endQuarter = p.note.endQuarter;
                    into.endedByJumpOrStop = p.note.endedByJumpOrStop;
                }
                merged.back().chainEnd = std::max (merged.back().chainEnd, p.chainEnd);
                continue;
            }
            merged.push_back (p);
        }

        for (size_t i = 0; i < merged.size(); ++i)
        {
            auto& note = merged[i].note;
            const auto next = i + 1 < merged.size() ? merged[i + 1].note.start : merged[i].chainEnd;

            if (note.end > next)
            {
                note.end = next;
                note.endedByJumpOrStop = false;
            }

            note.endBeforeLengthened = note.end;

            if (note.end - note.start < shortest)
            {
                note.end = std::max (note.start + 1, std::min ({ note.start + shortest, next, merged[i].chainEnd }));

                // Lengthened into a skipped block: it ends where playing resumes.
                for (const auto& [first, end] : skippedSpans)
                    if (note.end >= first && note.end < end)
                        note.end = end;
            }

            notes.push_back (note);
        }
    }

    std::sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b)
               { return std::tie (a.start, a.channel, a.key) < std::tie (b.start, b.channel, b.key); });
    return notes;
}
