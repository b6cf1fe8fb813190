#pragma once

#include "Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>
#include <memory>
#include <vector>

// What the sequencer and the block driver call on the scheduler.
class InterfaceSequencerToMidi
{
public:
    virtual void initialise (int sampleRate, int samplesPerBlock) = 0;
    virtual bool calculatePPQ (const Transport& transport, int numSamples) = 0;
    virtual void applyMidiMessages (juce::MidiBuffer& buffer) = 0;

    // Sends one note-off at offset 0 for every note still sounding or with a pending
    // note-off, and empties the queue. Used on the first stopped block after playback so
    // that no note keeps sounding while stopped.
    virtual void releasePendingNotes (juce::MidiBuffer& buffer) = 0;

    // The transport jumped (loop or locate): everything sounding ends now, as at a stop.
    virtual void followJump (juce::MidiBuffer& buffer) = 0;

protected:
    ~InterfaceSequencerToMidi() = default;
};

// What each rhythm row calls on the scheduler.
class InterfaceRhythmToMidi
{
public:
    virtual bool checkLocation (double barPosition) = 0;
    virtual void addMidiMessage (const juce::MidiMessage& message, double barPosition) = 0;
    virtual bool getBarNumber (float barPosition) = 0;

protected:
    ~InterfaceRhythmToMidi() = default;
};

// Turns the host transport of a block into a window of musical time (quarter notes from
// the start of the current bar), keeps the messages the rows queue at bar positions, and
// moves each one into the host's buffer at its sample offset once a window covers it.
//
// Audio thread only (initialise runs on host threads that never overlap
// a block). The queue lives in storage reserved at construction: nothing here allocates.
class MidiController final : public InterfaceSequencerToMidi,
                             public InterfaceRhythmToMidi
{
public:
    // Far above what five rows of 32 beats hold at once (one note-off per off beat, one
    // note-on/note-off pair per played beat, per distinct position still ahead in the bar).
    static constexpr int queueCapacity = 4096;

    MidiController();

    void initialise (int sampleRate, int samplesPerBlock) override;
    bool calculatePPQ (const Transport& transport, int numSamples) override;
    void applyMidiMessages (juce::MidiBuffer& buffer) override;
    void releasePendingNotes (juce::MidiBuffer& buffer) override;
    void followJump (juce::MidiBuffer& buffer) override;

    bool checkLocation (double barPosition) override;
    void addMidiMessage (const juce::MidiMessage& message, double barPosition) override;
    bool getBarNumber (float barPosition) override;

    int getNumPendingMessages() const noexcept { return numPending; }
    float getWindowStart() const noexcept { return windowStart; }
    float getWindowEnd() const noexcept { return windowEnd; }
    float getWrappedEnd() const noexcept { return wrappedEnd; }
    float getWindowLength() const noexcept { return windowLength; }
    float getBarLength() const noexcept { return barLength; }
    bool isWrapped() const noexcept { return wrapped; }

private:
    struct PendingMessage
    {
        std::uint32_t bytes = 0;   // status, data 1, data 2 packed; the size is in the top byte
        double position = 0.0;
    };

    static std::uint32_t pack (const juce::MidiMessage& message) noexcept;
    static void addPacked (juce::MidiBuffer& buffer, std::uint32_t bytes, int sampleOffset);
    void deliver (juce::MidiBuffer& buffer, std::uint32_t bytes, int sampleOffset);
    void updateSoundingNotes() noexcept;
    static size_t noteSlotOf (std::uint32_t bytes) noexcept { return (bytes & 0x0fu) * 128u + ((bytes >> 8) & 0x7fu); }
    int sampleOffsetOf (double barPosition) const noexcept;

    bool isPending (std::uint32_t bytes, double position) const noexcept;
    void indexEntry (int entryIndex) noexcept;
    void rebuildIndex() noexcept;
    void deferNoteOff (std::uint32_t bytes) noexcept;
    void sendDeferredNoteOffs (juce::MidiBuffer& buffer);

    int samplesPerBlock = 0;
    int numSamples = 0;
    int sampleRate = 0;
    float barLength = 4.0f;
    float windowStart = -1.0f;
    float windowEnd = -1.0f;
    float wrappedEnd = 0.0f;
    float windowLength = 0.0f;
    bool wrapped = false;
    bool barEnded = false;
    bool hasWindow = false;   // a window was computed since the last initialise

    // Pending messages in insertion order, plus an open-addressing index over them so that
    // an entry already pending (same bytes, same position) is never queued twice.
    std::vector<PendingMessage> pending;
    int numPending = 0;
    // A slot is empty unless it carries the current generation, so the index is cleared in
    // constant time whenever delivered entries leave the queue.
    struct IndexSlot
    {
        std::uint32_t generation = 0;
        std::int32_t entry = -1;
    };
    static constexpr int indexSize = queueCapacity * 4;
    std::vector<IndexSlot> index;
    std::uint32_t generation = 1;

    // Note-offs that found the queue full go out at offset 0 of the next flush instead of
    // being dropped: one flag per channel and note.
    std::bitset<16 * 128> deferredNoteOffs;
    bool anyDeferred = false;

    // Notes this scheduler has started and not yet ended (one flag per channel and note), so
    // that a stop or a jump ends them even when their own note-off is no longer due.
    std::bitset<16 * 128> soundingNotes;

    // Note events delivered by the current flush. Rows that share a note and a beat position
    // within one sample send that note-on once, not twice at the same instant; and the host
    // hears the flush in sample order, not in delivery order, which decides what sounds.
    struct DeliveredNote
    {
        std::uint32_t bytes;
        int sampleOffset;
    };
    std::array<DeliveredNote, 512> deliveredNotes {};
    int numDeliveredNotes = 0;
};
