#include "MidiController.h"

#include <cmath>
#include <limits>

namespace
{
    std::uint32_t hashOf (std::uint32_t bytes, double position) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &position, sizeof (bits));
        std::uint64_t h = bits ^ (static_cast<std::uint64_t> (bytes) * 0x9E3779B97F4A7C15ull);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::uint32_t> (h);
    }

    bool isNoteOff (std::uint32_t bytes) noexcept
    {
        const auto status = bytes & 0xf0u;
        return status == 0x80u || (status == 0x90u && ((bytes >> 16) & 0xffu) == 0u);
    }
}

MidiController::MidiController()
    : pending (static_cast<size_t> (queueCapacity)),
      index (static_cast<size_t> (indexSize))
{
}

void MidiController::initialise (int newSampleRate, int newSamplesPerBlock)
{
    sampleRate = newSampleRate;
    samplesPerBlock = newSamplesPerBlock;
    barEnded = false;
    hasWindow = false;
}

bool MidiController::calculatePPQ (const Transport& transport, int n)
{
    numSamples = juce::jmax (n, 0);
    const auto previousBarLength = barLength;
    const auto previousEnd = wrapped ? wrappedEnd : windowEnd;

    barLength = transport.denominator >= 1
                  ? static_cast<float> (transport.numerator) * 4.0f / static_cast<float> (transport.denominator)
                  : 4.0f;

    if (! std::isfinite (barLength) || barLength <= 0.0f)
        barLength = 4.0f;

    auto pos = static_cast<float> (transport.ppqPosition - transport.ppqBarStart);

    // Without a usable rate or tempo the window is empty: nothing can fall due, and no
    // division by zero can put an infinity or NaN into the window.
    auto blockQuarters = 0.0f;
    if (sampleRate > 0 && transport.bpm > 0.0 && std::isfinite (transport.bpm))
        blockQuarters = static_cast<float> ((1.0 / (static_cast<double> (sampleRate) / (transport.bpm / 60.0)))
                                            * static_cast<double> (numSamples));

    if (! std::isfinite (pos) || ! std::isfinite (blockQuarters))
    {
        pos = 0.0f;
        blockQuarters = 0.0f;
    }

    const auto end = pos + blockQuarters;

    // Consecutive windows are rounded to float separately, so the start of this one can miss
    // the end of the last by a rounding step: a position in the overlap would be played
    // twice, one in the gap never. While the transport runs on, this window starts where the
    // last one ended (its end stays where the transport puts it, so nothing accumulates).
    const auto roundingStep = 4.0f * std::numeric_limits<float>::epsilon() * barLength;
    if (hasWindow && ! transport.jumped && barLength == previousBarLength
        && std::abs (pos - previousEnd) <= roundingStep && previousEnd < end)
        pos = previousEnd;

    hasWindow = true;
    windowStart = pos;

    if (end >= barLength)
    {
        windowEnd = barLength;
        wrappedEnd = end - barLength;
        windowLength = (barLength - pos) + (end - barLength);
        wrapped = true;
        barEnded = true;
        return false;
    }

    windowEnd = end;
    windowLength = end - pos;
    wrapped = false;

    if (barEnded)
    {
        barEnded = false;
        return true;
    }

    return false;
}

bool MidiController::checkLocation (double barPosition)
{
    const auto x = barPosition * static_cast<double> (barLength);

    if (static_cast<double> (windowStart) <= x && x < static_cast<double> (windowEnd))
        return true;

    return wrapped && x < static_cast<double> (wrappedEnd);
}

bool MidiController::getBarNumber (float barPosition)
{
    return barPosition * barLength < windowStart;
}

std::uint32_t MidiController::pack (const juce::MidiMessage& message) noexcept
{
    const auto size = message.getRawDataSize();
    const auto* data = message.getRawData();

    if (size == 3)
        return (3u << 24) | static_cast<std::uint32_t> (data[0]) | (static_cast<std::uint32_t> (data[1]) << 8)
               | (static_cast<std::uint32_t> (data[2]) << 16);

    const auto used = juce::jlimit (0, 3, size);
    std::uint32_t bytes = static_cast<std::uint32_t> (used) << 24;

    for (int i = 0; i < used; ++i)
        bytes |= static_cast<std::uint32_t> (data[i]) << (8 * i);

    return bytes;
}

void MidiController::deliver (juce::MidiBuffer& buffer, std::uint32_t bytes, int sampleOffset)
{
    const auto isNote = (bytes & 0xe0u) == 0x80u;   // note-on or note-off

    if (isNote && ! isNoteOff (bytes))
        for (int i = 0; i < numDeliveredNotes; ++i)
            if (deliveredNotes[(size_t) i].bytes == bytes && deliveredNotes[(size_t) i].sampleOffset == sampleOffset)
                return;

    if (isNote)
    {
        if (numDeliveredNotes < static_cast<int> (deliveredNotes.size()))
            deliveredNotes[(size_t) numDeliveredNotes++] = { bytes, sampleOffset };
        else if (isNoteOff (bytes))
            soundingNotes.reset (noteSlotOf (bytes));   // past the record: in delivery order
        else
            soundingNotes.set (noteSlotOf (bytes));
    }

    addPacked (buffer, bytes, sampleOffset);
}

void MidiController::updateSoundingNotes() noexcept
{
    // A stable insertion sort by sample offset (events at one offset reach the host in the
    // order they were added), then the events in the order the host hears them.
    for (int i = 1; i < numDeliveredNotes; ++i)
        for (int j = i; j > 0 && deliveredNotes[(size_t) j - 1].sampleOffset > deliveredNotes[(size_t) j].sampleOffset; --j)
            std::swap (deliveredNotes[(size_t) j - 1], deliveredNotes[(size_t) j]);

    for (int i = 0; i < numDeliveredNotes; ++i)
    {
        const auto bytes = deliveredNotes[(size_t) i].bytes;
        soundingNotes.set (noteSlotOf (bytes), ! isNoteOff (bytes));
    }

    numDeliveredNotes = 0;
}

void MidiController::addPacked (juce::MidiBuffer& buffer, std::uint32_t bytes, int sampleOffset)
{
    const juce::uint8 data[3] = { static_cast<juce::uint8> (bytes & 0xffu),
                                  static_cast<juce::uint8> ((bytes >> 8) & 0xffu),
                                  static_cast<juce::uint8> ((bytes >> 16) & 0xffu) };
    buffer.addEvent (data, static_cast<int> (bytes >> 24), sampleOffset);
}

bool MidiController::isPending (std::uint32_t bytes, double position) const noexcept
{
    for (auto slot = hashOf (bytes, position) & (indexSize - 1);; slot = (slot + 1) & (indexSize - 1))
    {
        const auto& s = index[slot];

        if (s.generation != generation)
            return false;

        const auto& p = pending[static_cast<size_t> (s.entry)];
        if (p.bytes == bytes && p.position == position)
            return true;
    }
}

void MidiController::indexEntry (int entryIndex) noexcept
{
    const auto& p = pending[static_cast<size_t> (entryIndex)];
    auto slot = hashOf (p.bytes, p.position) & (indexSize - 1);

    while (index[slot].generation == generation)
        slot = (slot + 1) & (indexSize - 1);

    index[slot] = { generation, entryIndex };
}

void MidiController::rebuildIndex() noexcept
{
    if (++generation == 0)
    {
        std::fill (index.begin(), index.end(), IndexSlot {});
        generation = 1;
    }

    for (int i = 0; i < numPending; ++i)
        indexEntry (i);
}

void MidiController::deferNoteOff (std::uint32_t bytes) noexcept
{
    deferredNoteOffs.set ((bytes & 0x0fu) * 128u + ((bytes >> 8) & 0x7fu));
    anyDeferred = true;
}

void MidiController::sendDeferredNoteOffs (juce::MidiBuffer& buffer)
{
    if (! anyDeferred)
        return;

    for (int i = 0; i < 16 * 128; ++i)
        if (deferredNoteOffs.test (static_cast<size_t> (i)))
            buffer.addEvent (juce::MidiMessage::noteOff (i / 128 + 1, i % 128, (juce::uint8) 0), 0);

    soundingNotes &= ~deferredNoteOffs;
    deferredNoteOffs.reset();
    anyDeferred = false;
}

void MidiController::addMidiMessage (const juce::MidiMessage& message, double barPosition)
{
    const auto bytes = pack (message);

    if (isPending (bytes, barPosition))
        return;

    if (numPending >= queueCapacity)
    {
        // A full queue may lose a note-on, but never the note-off that ends a note.
        if (isNoteOff (bytes))
            deferNoteOff (bytes);

        return;
    }

    pending[static_cast<size_t> (numPending)] = { bytes, barPosition };
    indexEntry (numPending);
    ++numPending;
}

int MidiController::sampleOffsetOf (double barPosition) const noexcept
{
    if (windowLength <= 0.0f || numSamples < 1)
        return 0;

    const auto x = barPosition * static_cast<double> (barLength);
    double d;

    if (static_cast<double> (windowStart) <= x && x < static_cast<double> (windowEnd))
        d = x - static_cast<double> (windowStart);
    else if (wrapped && x < static_cast<double> (wrappedEnd))
        d = x + static_cast<double> (barLength - windowStart);
    else
        return 0;

    const auto offset = std::floor (d / static_cast<double> (windowLength) * static_cast<double> (numSamples));
    return static_cast<int> (juce::jlimit (0.0, static_cast<double> (numSamples - 1), offset));
}

void MidiController::applyMidiMessages (juce::MidiBuffer& buffer)
{
    sendDeferredNoteOffs (buffer);

    // Due entries leave in insertion order; the rest close up, keeping their order.
    int kept = 0;

    for (int i = 0; i < numPending; ++i)
    {
        const auto entry = pending[static_cast<size_t> (i)];

        if (checkLocation (entry.position))
            deliver (buffer, entry.bytes, sampleOffsetOf (entry.position));
        else if (kept++ != i)
            pending[static_cast<size_t> (kept - 1)] = entry;
    }

    updateSoundingNotes();

    if (kept != numPending)
    {
        numPending = kept;
        rebuildIndex();
    }
}

void MidiController::releasePendingNotes (juce::MidiBuffer& buffer)
{
    if (soundingNotes.any())
    {
        deferredNoteOffs |= soundingNotes;
        anyDeferred = true;
    }

    for (int i = 0; i < numPending; ++i)
        if (isNoteOff (pending[static_cast<size_t> (i)].bytes))
            deferNoteOff (pending[static_cast<size_t> (i)].bytes);

    if (numPending > 0)
    {
        numPending = 0;
        rebuildIndex();
    }

    sendDeferredNoteOffs (buffer);
}

void MidiController::followJump (juce::MidiBuffer& buffer)
{
    releasePendingNotes (buffer);
}
