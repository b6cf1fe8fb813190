#include "MidiController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    std::uint32_t noteOnBytes (std::size_t slot, int velocity) noexcept
    {
        return static_cast<std::uint32_t> (0x90u | (slot / 128u)) | (static_cast<std::uint32_t> (slot % 128u) << 8)
               | (static_cast<std::uint32_t> (std::clamp (velocity, 1, 127)) << 16);
    }

    std::uint32_t noteOffBytes (std::size_t slot) noexcept
    {
        return static_cast<std::uint32_t> (0x80u | (slot / 128u)) | (static_cast<std::uint32_t> (slot % 128u) << 8);
    }

    constexpr int eventCapacity = 2 * (MidiController::blockCapacity + MidiController::queueCapacity) + 16 * 128;

    // Keeps, in order, the first `count` items that `drops` leaves, and returns how many that
    // is; each item dropped goes to `onDropped` first.
    template <typename Item, typename Drops, typename OnDropped>
    int keepAllBut (std::vector<Item>& items, int count, Drops drops, OnDropped onDropped) noexcept
    {
        auto kept = 0;

        for (int i = 0; i < count; ++i)
        {
            if (drops (items[(std::size_t) i]))
                onDropped (items[(std::size_t) i]);
            else
                items[(std::size_t) kept++] = items[(std::size_t) i];
        }

        return kept;
    }

    const auto ignoreDropped = [] (const auto&) noexcept {};
}

template <typename Drops, typename OnDropped>
void MidiController::dropRequests (Drops drops, OnDropped onDropped) noexcept
{
    numRequests = keepAllBut (requests, numRequests, drops, onDropped);
    numQueued = keepAllBut (waiting, numQueued, drops, onDropped);
}

MidiController::MidiController()
    : waiting (static_cast<std::size_t> (queueCapacity)),
      requests (static_cast<std::size_t> (blockCapacity + queueCapacity)),
      events (static_cast<std::size_t> (eventCapacity))
{
    activeOfSlot.fill (-1);
    latestOfRow.fill (-std::numeric_limits<double>::max());
    latestEndOfRow.fill (-std::numeric_limits<double>::max());
}

void MidiController::prepare (double sampleRate)
{
    const auto samples = std::isfinite (sampleRate) && sampleRate > 0.0 ? std::llround (sampleRate * shortestNoteSeconds) : 1;
    shortestNoteSamples = std::max<std::int64_t> (1, samples);
    keys.prepare();
}

void MidiController::takeHostInput (juce::MidiBuffer& hostBuffer) noexcept
{
    // Each message coming in may bring a note-off of its own key before it (a retrigger).
    hostBlockRoom = hostBlockCapacity - 2 * hostBuffer.getNumEvents();
    keys.takeInput (hostBuffer);
}

void MidiController::beginBlock (const BlockTime& block, int offset) noexcept
{
    bufferOffset = offset;
    blockStart = block.startSample;
    blockLength = block.numSamples;
    numRequests = 0;
    numEvents = 0;
}

void MidiController::ask (const Request& request) noexcept
{
    // A row's next beat ends the group before it: the parts of a ratchet that would start at
    // it or later never play. A group crossing a bar line cannot know where the next bar's
    // first beat lies until the block reaches that bar (its meter may change there), so
    // they are dropped here, once the row asks for that beat.
    auto& latest = latestOfRow[(std::size_t) request.row];
    if (request.place - BarGrid::lineSlack <= latest)
        dropRowRequestsFrom (request.row, request.place - BarGrid::lineSlack);
    latest = request.place;

    // The parts before it that still wait end there at the latest (a part a hair before the
    // bar line lasts the shortest note, not its own length).
    auto& latestEnd = latestEndOfRow[(std::size_t) request.row];
    if (request.onQuarter < latestEnd)
        endRowRequestsBy (request.row, request.onQuarter);
    latestEnd = std::min (latestEnd, request.onQuarter);
    if (request.kind == Request::start)
        latestEnd = std::max (latestEnd, request.offQuarter);

    if (numRequests >= blockCapacity)
    {
        // Out of room: a start is lost (and counted); an off beat's end only lets the note
        // run to its own end.
        if (request.kind == Request::start)
            ++numDropped;

        return;
    }

    requests[(std::size_t) numRequests] = request;
    requests[(std::size_t) numRequests].sequence = numRequests;
    ++numRequests;
}

void MidiController::dropRowRequestsFrom (int row, double quarter) noexcept
{
    dropRequests ([row, quarter] (const auto& r) { return r.row == row && r.place >= quarter; }, ignoreDropped);
}

void MidiController::dropRowGroupsFrom (int row, std::int64_t fromBar, std::int64_t bar,
                                        std::array<std::int8_t, PatternSize::numBeats>& firstDroppedPart) noexcept
{
    firstDroppedPart.fill (-1);
    quietKnown = false;

    const auto dropped = [row, fromBar] (const auto& r) { return r.row == row && r.group.beat >= 0 && r.group.bar >= fromBar; };
    const auto note = [&] (const auto& r)
    {
        if (r.group.bar == bar && r.group.beat < PatternSize::numBeats)
        {
            auto& first = firstDroppedPart[(std::size_t) r.group.beat];
            first = first < 0 ? r.group.part : std::min (first, r.group.part);
        }
    };

    dropRequests (dropped, note);
}

void MidiController::endRowRequestsBy (int row, double quarter) noexcept
{
    for (int i = 0; i < numRequests; ++i)
        if (auto& r = requests[(std::size_t) i]; r.row == row && r.kind == Request::start)
            r.offQuarter = std::min (r.offQuarter, quarter);

    for (int i = 0; i < numQueued; ++i)
        if (auto& r = waiting[(std::size_t) i]; r.row == row && r.kind == Request::start)
            r.offQuarter = std::min (r.offQuarter, quarter);
}

void MidiController::playNote (int row, int channel, int note, int velocity, double onQuarter, double offQuarter, double heldBackBy,
                               GroupPart of) noexcept
{
    Request request {};
    request.group = of;
    request.kind = Request::start;
    request.onQuarter = onQuarter;
    request.offQuarter = offQuarter;
    request.place = onQuarter - heldBackBy;
    request.slot = static_cast<std::int16_t> (slotOf (channel, note));
    request.row = static_cast<std::int8_t> (row);
    request.velocity = static_cast<std::uint8_t> (std::clamp (velocity, 0, 127));
    ask (request);
}

void MidiController::endRowNote (int row, int channel, int note, double quarter, double heldBackBy, GroupPart of) noexcept
{
    Request request {};
    request.group = of;
    request.kind = Request::endOfRowNote;
    request.onQuarter = quarter;
    request.offQuarter = quarter;
    request.place = quarter - heldBackBy;
    request.slot = static_cast<std::int16_t> (slotOf (channel, note));
    request.row = static_cast<std::int8_t> (row);
    ask (request);
}

void MidiController::SoundingNote::endFor (int row, double quarter) noexcept
{
    rowOff[(std::size_t) row] = quarter;
    offQuarter = quarter;

    for (int r = 0; r < maxRows; ++r)
        if (isHeldFor (r))
            offQuarter = std::max (offQuarter, rowOff[(std::size_t) r]);
}

void MidiController::endRowNotes (int row) noexcept
{
    quietKnown = false;

    // A note the row shares with others sounds on for them.
    for (int i = numActive; --i >= 0;)
    {
        auto& note = active[(std::size_t) i];

        if (note.rows == SoundingNote::bitOf (row))
            end (i, blockStart);
        else if (note.isHeldFor (row))
        {
            note.rows = static_cast<std::uint8_t> (note.rows & ~SoundingNote::bitOf (row));
            note.endFor (row, -std::numeric_limits<double>::max());
        }
    }

    numQueued = keepAllBut (waiting, numQueued, [row] (const WaitingRequest& r) { return r.row == row; }, ignoreDropped);
    latestOfRow[(std::size_t) row] = -std::numeric_limits<double>::max();
    latestEndOfRow[(std::size_t) row] = -std::numeric_limits<double>::max();
}

std::int64_t MidiController::endSampleOf (const SoundingNote& note, const MusicalTimeline& timeline) const noexcept
{
    return std::max ({ timeline.sampleAt (note.offQuarter), note.shortestEnd, blockStart });
}

void MidiController::endBlock (const MusicalTimeline& timeline) noexcept
{
    const auto blockEnd = blockStart + blockLength;

    // Where the last block ended by its own tempo, and the quarter from which its tempo put a
    // position at or past that end (half a sample before it).
    const auto lastEnd = lastBlockEnd;
    lastBlockEnd.quarter = timeline.quarterAt (blockEnd);
    lastBlockEnd.firstLaterQuarter = 0.5 * (timeline.quarterAt (blockEnd - 1) + lastBlockEnd.quarter);

    // Most blocks hold nothing: no request, and nothing that waits or sounds falls due.
    if (numRequests == 0 && numEvents == 0 && quietKnown && quietVersion == timeline.getMappingVersion() && quietUntil >= blockEnd)
        return;

    // A position the last block left for later is due here at the earliest, where this block
    // follows it (no cycle missed in between), even where this block's tempo (a step at its
    // first sample) maps it a hair earlier.
    const auto followsLastBlock = timeline.sampleAt (lastEnd.quarter) >= blockStart;
    const auto sampleOf = [&] (double quarter)
    {
        const auto sample = timeline.sampleAt (quarter);
        return followsLastBlock && quarter >= lastEnd.firstLaterQuarter ? std::max (sample, blockStart) : sample;
    };

    // Each request's sample; those beyond the block wait for a later one.
    auto kept = 0;
    for (int i = 0; i < numRequests; ++i)
    {
        auto request = requests[(std::size_t) i];
        request.sample = sampleOf (request.onQuarter);

        if (request.sample >= blockEnd)
        {
            if (numQueued < queueCapacity)
                waiting[(std::size_t) numQueued++] = { request.onQuarter, request.offQuarter, request.place, request.group, request.slot,
                                                        request.row, request.velocity, request.kind };
            else if (request.kind == Request::start)
                ++numDropped;

            continue;
        }

        requests[(std::size_t) kept++] = request;
    }

    numRequests = kept;

    // Waiting requests that fall due join them, ahead of this block's own at one sample.
    auto stillWaiting = 0;
    for (int i = 0; i < numQueued; ++i)
    {
        const auto waited = waiting[(std::size_t) i];
        const auto sample = sampleOf (waited.onQuarter);

        if (sample >= blockEnd || numRequests >= static_cast<int> (requests.size()))
        {
            waiting[(std::size_t) stillWaiting++] = waited;
            continue;
        }

        Request request {};
        request.kind = waited.kind;
        request.sample = sample;
        request.onQuarter = waited.onQuarter;
        request.offQuarter = waited.offQuarter;
        request.place = waited.place;
        request.group = waited.group;
        request.sequence = i - numQueued;
        request.slot = waited.slot;
        request.row = waited.row;
        request.velocity = waited.velocity;
        requests[(std::size_t) numRequests++] = request;
    }

    numQueued = stillWaiting;

    std::sort (requests.begin(), requests.begin() + numRequests, [] (const Request& a, const Request& b)
    {
        if (a.sample != b.sample)
            return a.sample < b.sample;
        if (a.kind != b.kind)
            return a.kind < b.kind;   // an off beat's end before a start at its sample
        return a.sequence < b.sequence;
    });

    for (int i = 0; i < numRequests; ++i)
    {
        const auto& request = requests[(std::size_t) i];
        const auto at = std::max (request.sample, blockStart);

        // A note that would already have ended by the block's first sample (a missed cycle
        // skipped its time) is not started; its row's note still ends there, as it would had
        // the note started.
        const auto missed = request.kind == Request::start && request.sample < blockStart && endOfEarlyNote (i, timeline) <= blockStart;

        // Ends fall before starts at one sample: the key is silent when the next note starts.
        sendEndsUpTo (at, timeline);

        if (request.kind == Request::start && ! missed)
            start (request, at);
        else
            endRowPart (request, at, timeline);
    }

    sendEndsUpTo (blockEnd - 1, timeline);
    numRequests = 0;
    flushEvents();
    findQuietUntil (timeline);
}

std::int64_t MidiController::endOfEarlyNote (int index, const MusicalTimeline& timeline) const noexcept
{
    // Its own end, or the row's next beat, or the next note of its key (which ends it), if that
    // comes first; only requests up to the block's first sample can come first.
    const auto& request = requests[(std::size_t) index];
    auto endSample = timeline.sampleAt (request.offQuarter);

    for (int j = index + 1; j < numRequests && requests[(std::size_t) j].sample < std::min (endSample, blockStart + 1); ++j)
    {
        const auto& later = requests[(std::size_t) j];
        if ((later.row == request.row || (later.slot == request.slot && later.kind == Request::start)) && later.sample > request.sample)
            endSample = later.sample;
    }

    return endSample;
}

void MidiController::endRowPart (const Request& request, std::int64_t at, const MusicalTimeline& timeline) noexcept
{
    // The row's part in the note ends: the note ends when no row holds it any longer (the
    // shortest-note rule still may keep it).
    const auto index = activeOfSlot[(std::size_t) request.slot];

    if (index < 0 || ! active[(std::size_t) index].isHeldFor (request.row) || active[(std::size_t) index].onSample >= at)
        return;

    auto& note = active[(std::size_t) index];

    if (timeline.sampleAt (note.rowOff[(std::size_t) request.row]) > at)
    {
        note.endFor (request.row, request.onQuarter);

        if (timeline.sampleAt (note.offQuarter) <= at && note.shortestEnd <= at)
            end (index, at);
    }
}

void MidiController::findQuietUntil (const MusicalTimeline& timeline) noexcept
{
    quietUntil = std::numeric_limits<std::int64_t>::max();

    for (int i = 0; i < numActive; ++i)
        quietUntil = std::min (quietUntil, endSampleOf (active[(std::size_t) i], timeline));

    for (int i = 0; i < numQueued; ++i)
        quietUntil = std::min (quietUntil, timeline.sampleAt (waiting[(std::size_t) i].onQuarter));

    quietVersion = timeline.getMappingVersion();
    quietKnown = true;
}

void MidiController::sendEndsUpTo (std::int64_t sample, const MusicalTimeline& timeline) noexcept
{
    for (;;)
    {
        auto earliest = -1;
        auto earliestSample = std::numeric_limits<std::int64_t>::max();

        for (int i = 0; i < numActive; ++i)
        {
            const auto at = endSampleOf (active[(std::size_t) i], timeline);
            if (at < earliestSample)
            {
                earliestSample = at;
                earliest = i;
            }
        }

        if (earliest < 0 || earliestSample > sample)
            return;

        end (earliest, earliestSample);
    }
}

void MidiController::start (const Request& request, std::int64_t sample) noexcept
{
    const auto slot = static_cast<std::size_t> (request.slot);
    const auto index = activeOfSlot[slot];

    if (index >= 0)
    {
        auto& sounding = active[(std::size_t) index];

        // Two notes of one key at one sample are one: the louder, to the later end.
        if (sounding.onSample == sample)
        {
            if (sounding.onEvent >= 0)
            {
                auto& bytes = events[(std::size_t) sounding.onEvent].bytes;
                const auto velocity = std::max<std::uint32_t> ((bytes >> 16) & 0x7fu, request.velocity);
                bytes = (bytes & 0xffffu) | (velocity << 16);
            }

            const auto row = request.row;
            const auto heldFor = sounding.isHeldFor (row) ? sounding.rowOff[(std::size_t) row] : -std::numeric_limits<double>::max();
            sounding.rows = static_cast<std::uint8_t> (sounding.rows | SoundingNote::bitOf (row));
            sounding.endFor (row, std::max (heldFor, request.offQuarter));
            return;
        }
    }

    // Room for its note-on and for the end of every note that would sound, this one's too,
    // before the host's block is full; otherwise it never starts (and never ends).
    if (hostBlockRoom < numActive + 2)
    {
        ++numDropped;
        return;
    }

    if (index >= 0)
        end (index, sample);

    auto& note = active[(std::size_t) numActive];
    note.onSample = sample;
    note.shortestEnd = sample + shortestNoteSamples;
    note.offQuarter = request.offQuarter;
    note.rowOff[(std::size_t) request.row] = request.offQuarter;
    note.rows = SoundingNote::bitOf (request.row);
    note.onEvent = numEvents;
    note.slot = request.slot;
    activeOfSlot[slot] = static_cast<std::int16_t> (numActive);
    ++numActive;

    addEvent (sample, noteOnBytes (slot, request.velocity));
}

void MidiController::end (int index, std::int64_t sample) noexcept
{
    const auto slot = static_cast<std::size_t> (active[(std::size_t) index].slot);
    addEvent (sample, noteOffBytes (slot));

    activeOfSlot[slot] = -1;
    --numActive;

    if (index != numActive)
    {
        active[(std::size_t) index] = active[(std::size_t) numActive];
        activeOfSlot[(std::size_t) active[(std::size_t) index].slot] = static_cast<std::int16_t> (index);
    }
}

void MidiController::addEvent (std::int64_t sample, std::uint32_t bytes) noexcept
{
    if (numEvents >= static_cast<int> (events.size()))
        return;   // unreachable: every request adds at most two events and every end one

    const auto offset = blockLength > 0 ? static_cast<int> (std::clamp<std::int64_t> (sample - blockStart, 0, blockLength - 1)) : 0;
    events[(std::size_t) numEvents++] = { offset, bytes };
    --hostBlockRoom;
}

void MidiController::flushEvents() noexcept
{
    if (buffer != nullptr)
        for (int i = 0; i < numEvents; ++i)
            keys.addRowNote (*buffer, bufferOffset + events[(std::size_t) i].offset, events[(std::size_t) i].bytes);

    numEvents = 0;

    for (int i = 0; i < numActive; ++i)
        active[(std::size_t) i].onEvent = -1;
}

void MidiController::releaseAll() noexcept
{
    quietKnown = false;

    // In key order, so a stop sounds the same whatever order the notes started in.
    for (std::size_t slot = 0; slot < activeOfSlot.size() && numActive > 0; ++slot)
        if (activeOfSlot[slot] >= 0)
            end (activeOfSlot[slot], blockStart);

    numQueued = 0;
    numRequests = 0;
    latestOfRow.fill (-std::numeric_limits<double>::max());
    latestEndOfRow.fill (-std::numeric_limits<double>::max());
    flushEvents();
}

void MidiController::shiftQueue (double quarters) noexcept
{
    quietKnown = false;

    for (int i = 0; i < numQueued; ++i)
    {
        waiting[(std::size_t) i].onQuarter += quarters;
        waiting[(std::size_t) i].offQuarter += quarters;
        waiting[(std::size_t) i].place += quarters;
    }

    for (auto& latest : latestOfRow)
        latest += quarters;

    for (auto& latestEnd : latestEndOfRow)
        latestEnd += quarters;

    for (int i = 0; i < numActive; ++i)
    {
        auto& note = active[(std::size_t) i];
        note.offQuarter += quarters;
        for (auto& off : note.rowOff)
            off += quarters;
    }
}

void MidiController::skipSamples (std::int64_t samples) noexcept
{
    quietKnown = false;

    // The notes sounding started that much longer ago than this clock counts.
    for (int i = 0; i < numActive; ++i)
    {
        active[(std::size_t) i].onSample -= samples;
        active[(std::size_t) i].shortestEnd -= samples;
    }
}
