#include "KeyHolders.h"

#include <algorithm>
#include <limits>

namespace
{
    struct NoteMessage
    {
        bool isNote = false;
        bool isOn = false;
        std::size_t slot = 0;   // channel * 128 + key
    };

    NoteMessage noteOf (const juce::uint8* data, int numBytes) noexcept
    {
        if (numBytes != 3)
            return {};

        const auto type = data[0] & 0xf0;
        if ((type != 0x80 && type != 0x90) || data[1] > 127 || data[2] > 127)
            return {};

        return { true, type == 0x90 && data[2] > 0, static_cast<std::size_t> ((data[0] & 0x0f) * 128 + data[1]) };
    }

    void addNoteOff (juce::MidiBuffer& buffer, std::size_t slot, int sampleOffset) noexcept
    {
        const juce::uint8 data[3] = { static_cast<juce::uint8> (0x80u | (slot / 128u)), static_cast<juce::uint8> (slot % 128u), 0 };
        buffer.addEvent (data, 3, sampleOffset);
    }
}

void KeyHolders::prepare (int reservedMidiBytes)
{
    reservedBytes = juce::jmax (0, reservedMidiBytes);
    input.ensureSize (static_cast<std::size_t> (reservedBytes));
}

void KeyHolders::takeInput (juce::MidiBuffer& buffer) noexcept
{
    inputWaiting = false;

    // Too much to hold without allocating: it passes through as it came.
    if (buffer.isEmpty() || buffer.data.size() > reservedBytes)
        return;

    // Copied rather than swapped, so the host's buffer keeps its own storage and this one the
    // room reserved for it.
    input.data.clearQuick();
    input.data.addArray (buffer.data.begin(), buffer.data.size());
    buffer.data.clearQuick();
    nextInput = input.cbegin();
    inputWaiting = true;
}

void KeyHolders::addRowNote (juce::MidiBuffer& buffer, int sampleOffset, std::uint32_t bytes) noexcept
{
    if (inputWaiting)
        sendInputUpTo (buffer, sampleOffset);

    const juce::uint8 data[3] = { static_cast<juce::uint8> (bytes & 0xffu), static_cast<juce::uint8> ((bytes >> 8) & 0xffu),
                                  static_cast<juce::uint8> ((bytes >> 16) & 0xffu) };
    const auto note = noteOf (data, 3);
    if (! note.isNote)
        return;

    if (note.isOn)
    {
        if (sounds (note.slot))
            addNoteOff (buffer, note.slot, sampleOffset);

        rowHolds.set (note.slot);
        buffer.addEvent (data, 3, sampleOffset);
        return;
    }

    if (! rowHolds[note.slot])
        return;

    rowHolds.reset (note.slot);
    if (inputHolds[note.slot] == 0)
        buffer.addEvent (data, 3, sampleOffset);
}

void KeyHolders::endBlock (juce::MidiBuffer& buffer) noexcept
{
    if (inputWaiting)
        sendInputUpTo (buffer, std::numeric_limits<int>::max());

    inputWaiting = false;
}

void KeyHolders::sendInputUpTo (juce::MidiBuffer& buffer, int sampleOffset) noexcept
{
    for (; nextInput != input.cend() && (*nextInput).samplePosition <= sampleOffset; ++nextInput)
        passInput (buffer, *nextInput);

    inputWaiting = nextInput != input.cend();
}

void KeyHolders::passInput (juce::MidiBuffer& buffer, const juce::MidiMessageMetadata& message) noexcept
{
    const auto note = noteOf (message.data, message.numBytes);

    if (! note.isNote)
    {
        // All notes off (or all sound off) on a channel: the incoming notes there hold nothing
        // any more, so none of their keys can keep a row's note from ending.
        if (message.numBytes == 3 && (message.data[0] & 0xf0) == 0xb0 && (message.data[1] == 123 || message.data[1] == 120))
        {
            const auto first = inputHolds.begin() + (message.data[0] & 0x0f) * 128;
            std::fill (first, first + 128, std::uint16_t { 0 });
        }

        buffer.addEvent (message.data, message.numBytes, message.samplePosition);
        return;
    }

    auto& held = inputHolds[note.slot];

    if (note.isOn)
    {
        if (sounds (note.slot))
            addNoteOff (buffer, note.slot, message.samplePosition);

        if (held < std::numeric_limits<std::uint16_t>::max())
            ++held;

        buffer.addEvent (message.data, message.numBytes, message.samplePosition);
        return;
    }

    // A release of a key the incoming MIDI does not hold ends nothing.
    if (held == 0)
        return;

    --held;
    if (held == 0 && ! rowHolds[note.slot])
        buffer.addEvent (message.data, message.numBytes, message.samplePosition);
}
