#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>
#include <cstdint>

// The output's keys and who holds them. The note messages that pass through from the incoming
// MIDI and the rows' notes go out as one stream, per channel and key. A key's holders are the
// incoming notes not yet released (one per note-on) and the rows' note; the key sounds until
// its last holder lets go:
//
// - a note-on from either side is heard; on a sounding key, the key is ended first at the same
//   sample (a retrigger) and its holders go on holding;
// - a note-off goes out only when the key's last holder lets go; one coming in for a key the
//   incoming MIDI does not hold (a host's note-offs at a stop) is dropped, and so is a row's
//   for a key the rows do not hold;
// - every other message passes through unchanged, in order, at its sample.
//
// At one sample the incoming messages go before the rows'. A note-on of velocity 0 is a
// note-off; messages that are not complete note messages pass through untouched.
//
// Audio thread only, after prepare(). Nothing here allocates: the incoming MIDI waits in room
// prepare() reserved, and a block whose incoming MIDI takes more passes it through as it came
// (its notes hold nothing).
class KeyHolders
{
public:
    static constexpr int defaultReservedMidiBytes = 65536;

    // Reserves the room the incoming MIDI waits in. Not on the audio thread; the keys held stay.
    void prepare (int reservedMidiBytes = defaultReservedMidiBytes);

    // Starts a block: takes its incoming MIDI out of `buffer`, to go back in, merged with the
    // rows' notes, as they are added.
    void takeInput (juce::MidiBuffer& buffer) noexcept;

    // A row's note-on or note-off (status, key and velocity, a byte each from the lowest) at
    // `sampleOffset` in `buffer`; the incoming messages up to its sample go first. Offsets
    // never go back within a block.
    void addRowNote (juce::MidiBuffer& buffer, int sampleOffset, std::uint32_t bytes) noexcept;

    // Starts a block that brings no MIDI.
    void expectNoInput() noexcept { inputWaiting = false; }

    // Whether incoming messages still wait to go into the block.
    bool isInputWaiting() const noexcept { return inputWaiting; }

    // Ends the block: the incoming messages still waiting go into `buffer`.
    void endBlock (juce::MidiBuffer& buffer) noexcept;

private:
    static constexpr int numSlots = 16 * 128;

    void sendInputUpTo (juce::MidiBuffer& buffer, int sampleOffset) noexcept;
    void passInput (juce::MidiBuffer& buffer, const juce::MidiMessageMetadata& message) noexcept;
    bool sounds (std::size_t slot) const noexcept { return rowHolds[slot] || inputHolds[slot] > 0; }

    std::array<std::uint16_t, numSlots> inputHolds {};   // incoming note-ons not yet released
    std::bitset<numSlots> rowHolds;                      // the rows' note sounds

    // The block's incoming MIDI and the first of it not yet sent.
    juce::MidiBuffer input;
    int reservedBytes = 0;
    juce::MidiBufferIterator nextInput = input.cend();
    bool inputWaiting = false;
};
