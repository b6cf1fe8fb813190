#pragma once

#include "MusicalTimeline.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

// The sequencer's MIDI output for one block at a time. Notes that fall due in the block go
// into the host's buffer at their sample; notes due later (note-offs, the later parts of a
// ratchet) wait in a queue at their musical position and go out in the block that reaches
// the sample nearest it. The output also knows every note it has started and not yet ended,
// so a stop or a jump ends exactly those.
//
// Audio thread only. The queue lives in storage reserved at construction: nothing here
// allocates.
class MidiController
{
public:
    // Far above what five rows of 32 beats with ratchets hold at once.
    static constexpr int queueCapacity = 4096;

    MidiController();

    // Starts a block: events go into `buffer`, at offsets from the block's first sample plus
    // `bufferOffset` (a block may be a part of the host's block).
    void beginBlock (juce::MidiBuffer& buffer, const BlockTime& block, int bufferOffset = 0) noexcept;

    // A note event at a sample of this block (an earlier sample goes out at the block's first).
    void sendNoteOn (int channel, int note, int velocity, std::int64_t sample);
    void sendNoteOff (int channel, int note, std::int64_t sample);

    // A note event of a row at a musical position still ahead; it goes out once a block
    // reaches it. A note-on `heldBack` from an earlier time (by the push-pull wave) still
    // sounds if a stop, a jump or a new channel comes before it: it goes out there.
    void queueNoteOn (int row, int channel, int note, int velocity, double quarter, bool heldBack = false) noexcept;
    void queueNoteOff (int row, int channel, int note, double quarter) noexcept;

    // Ends the row's notes now, at the block's first sample: its queued note-offs go out (on
    // the channel and note each note started with), before them its held-back note-ons, and
    // its other queued note-ons are dropped.
    void endRowNotes (int row);

    // Sends the queued events that fall due before the end of the block, in the order queued.
    void sendDue (const MusicalTimeline& timeline);

    // Ends the block: what sounds after it is brought up to date, in the order the host hears it.
    void endBlock() noexcept;

    // Ends every note that sounds or has a note-off queued, at the block's first sample, and
    // empties the queue (a stop or a jump); held-back note-ons go out just before.
    void releaseAll();

    // The run moved by whole bars: queued events move with it.
    void shiftQueue (double quarters) noexcept;

    int getNumQueued() const noexcept { return numQueued; }
    bool isSounding (int channel, int note) const noexcept { return soundingNotes.test (slotOf (channel, note)); }

private:
    struct QueuedEvent
    {
        double quarter;
        std::uint32_t bytes;   // status, data 1, data 2
        int row;
        bool heldBack;
    };

    static std::uint32_t pack (int status, int note, int velocity) noexcept;
    static std::size_t slotOf (int channel, int note) noexcept { return static_cast<std::size_t> (((channel - 1) & 15) * 128 + (note & 127)); }
    static std::size_t slotOf (std::uint32_t bytes) noexcept { return (bytes & 0x0fu) * 128u + ((bytes >> 8) & 0x7fu); }
    static bool isNoteOff (std::uint32_t bytes) noexcept;

    void send (std::uint32_t bytes, std::int64_t sample);
    void queue (int row, std::uint32_t bytes, double quarter, bool heldBack = false) noexcept;

    juce::MidiBuffer* buffer = nullptr;
    std::int64_t blockStart = 0;
    int blockLength = 0;
    int bufferOffset = 0;

    std::vector<QueuedEvent> queued;
    int numQueued = 0;
    double earliestQueued = 0.0;

    // Note-offs that found the queue full go out with the next release instead of being lost.
    std::bitset<16 * 128> overflowNoteOffs;

    // Notes started and not yet ended (one flag per channel and note).
    std::bitset<16 * 128> soundingNotes;

    // Note events sent in the current block. Rows that share a note and a beat position send
    // that note-on once, not twice at one instant; and the host hears the block in sample
    // order, not in the order sent, which decides what sounds after it.
    struct SentNote
    {
        std::uint32_t bytes;
        int offset;
    };
    std::array<SentNote, 512> sentNotes {};
    int numSentNotes = 0;
};
