#include "MidiController.h"

#include <algorithm>
#include <limits>

MidiController::MidiController()
    : queued (static_cast<std::size_t> (queueCapacity))
{
}

std::uint32_t MidiController::pack (int status, int note, int velocity) noexcept
{
    return static_cast<std::uint32_t> (status & 0xff) | (static_cast<std::uint32_t> (note & 0x7f) << 8)
           | (static_cast<std::uint32_t> (velocity & 0x7f) << 16);
}

bool MidiController::isNoteOff (std::uint32_t bytes) noexcept
{
    const auto status = bytes & 0xf0u;
    return status == 0x80u || (status == 0x90u && ((bytes >> 16) & 0x7fu) == 0u);
}

void MidiController::beginBlock (juce::MidiBuffer& target, const BlockTime& block, int offset) noexcept
{
    buffer = &target;
    bufferOffset = offset;
    blockStart = block.startSample;
    blockLength = block.numSamples;
    numSentNotes = 0;
}

void MidiController::sendNoteOn (int channel, int note, int velocity, std::int64_t sample)
{
    send (pack (0x90 | ((channel - 1) & 15), note, std::clamp (velocity, 0, 127)), sample);
}

void MidiController::sendNoteOff (int channel, int note, std::int64_t sample)
{
    send (pack (0x80 | ((channel - 1) & 15), note, 0), sample);
}

void MidiController::queueNoteOn (int row, int channel, int note, int velocity, double quarter, bool heldBack) noexcept
{
    queue (row, pack (0x90 | ((channel - 1) & 15), note, std::clamp (velocity, 0, 127)), quarter, heldBack);
}

void MidiController::queueNoteOff (int row, int channel, int note, double quarter) noexcept
{
    queue (row, pack (0x80 | ((channel - 1) & 15), note, 0), quarter);
}

void MidiController::endRowNotes (int row)
{
    int kept = 0;

    for (int i = 0; i < numQueued; ++i)
    {
        const auto event = queued[(std::size_t) i];

        if (event.row != row)
            queued[(std::size_t) kept++] = event;
        else if (isNoteOff (event.bytes) || event.heldBack)
            send (event.bytes, blockStart);
    }

    numQueued = kept;
}

void MidiController::queue (int row, std::uint32_t bytes, double quarter, bool heldBack) noexcept
{
    if (numQueued >= queueCapacity)
    {
        // A full queue may lose a note-on, but never the note-off that ends a note.
        if (isNoteOff (bytes))
            overflowNoteOffs.set (slotOf (bytes));

        return;
    }

    queued[static_cast<std::size_t> (numQueued)] = { quarter, bytes, row, heldBack };
    earliestQueued = numQueued == 0 ? quarter : std::min (earliestQueued, quarter);
    ++numQueued;
}

void MidiController::send (std::uint32_t bytes, std::int64_t sample)
{
    if (buffer == nullptr || blockLength < 1)
        return;

    const auto offset = static_cast<int> (std::clamp<std::int64_t> (sample - blockStart, 0, blockLength - 1));

    // The same note-on at the same sample: one is enough (two rows on one note and beat).
    if (! isNoteOff (bytes))
        for (int i = 0; i < numSentNotes; ++i)
            if (sentNotes[(std::size_t) i].offset == offset && ! isNoteOff (sentNotes[(std::size_t) i].bytes)
                && slotOf (sentNotes[(std::size_t) i].bytes) == slotOf (bytes))
                return;

    if (numSentNotes < static_cast<int> (sentNotes.size()))
        sentNotes[(std::size_t) numSentNotes++] = { bytes, offset };
    else
        soundingNotes.set (slotOf (bytes), ! isNoteOff (bytes));   // past the record: in the order sent

    const juce::uint8 data[3] = { static_cast<juce::uint8> (bytes & 0xffu),
                                  static_cast<juce::uint8> ((bytes >> 8) & 0xffu),
                                  static_cast<juce::uint8> ((bytes >> 16) & 0xffu) };
    buffer->addEvent (data, 3, bufferOffset + offset);
}

void MidiController::sendDue (const MusicalTimeline& timeline)
{
    const auto blockEnd = blockStart + blockLength;

    if (numQueued == 0 || timeline.sampleAt (earliestQueued) >= blockEnd)
        return;

    // Due events leave in the order queued; the rest close up, keeping theirs.
    int kept = 0;
    auto earliest = std::numeric_limits<double>::max();

    for (int i = 0; i < numQueued; ++i)
    {
        const auto event = queued[(std::size_t) i];
        const auto sample = timeline.sampleAt (event.quarter);

        if (sample < blockEnd)
        {
            send (event.bytes, sample);
            continue;
        }

        queued[(std::size_t) kept++] = event;
        earliest = std::min (earliest, event.quarter);
    }

    numQueued = kept;
    earliestQueued = earliest;
}

void MidiController::endBlock() noexcept
{
    // A stable insertion sort by offset (events at one offset reach the host in the order
    // sent), then the events in the order the host hears them.
    for (int i = 1; i < numSentNotes; ++i)
        for (int j = i; j > 0 && sentNotes[(std::size_t) j - 1].offset > sentNotes[(std::size_t) j].offset; --j)
            std::swap (sentNotes[(std::size_t) j - 1], sentNotes[(std::size_t) j]);

    for (int i = 0; i < numSentNotes; ++i)
    {
        const auto bytes = sentNotes[(std::size_t) i].bytes;
        soundingNotes.set (slotOf (bytes), ! isNoteOff (bytes));
    }

    numSentNotes = 0;
}

void MidiController::releaseAll()
{
    // What this block already sent decides what sounds before the release.
    endBlock();

    auto toEnd = soundingNotes | overflowNoteOffs;

    for (int i = 0; i < numQueued; ++i)
    {
        const auto& event = queued[(std::size_t) i];

        if (isNoteOff (event.bytes))
            toEnd.set (slotOf (event.bytes));
        else if (event.heldBack && buffer != nullptr)
            buffer->addEvent (juce::MidiMessage::noteOn (static_cast<int> (event.bytes & 0x0fu) + 1, static_cast<int> ((event.bytes >> 8) & 0x7fu),
                                                         static_cast<juce::uint8> ((event.bytes >> 16) & 0x7fu)),
                              bufferOffset);
    }

    numQueued = 0;
    overflowNoteOffs.reset();

    if (buffer != nullptr && toEnd.any())
        for (int i = 0; i < 16 * 128; ++i)
            if (toEnd.test (static_cast<std::size_t> (i)))
                buffer->addEvent (juce::MidiMessage::noteOff (i / 128 + 1, i % 128, (juce::uint8) 0), bufferOffset);

    soundingNotes.reset();
}

void MidiController::shiftQueue (double quarters) noexcept
{
    for (int i = 0; i < numQueued; ++i)
        queued[(std::size_t) i].quarter += quarters;

    earliestQueued += quarters;
}
