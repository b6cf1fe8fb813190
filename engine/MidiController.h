#pragma once

#include "KeyHolders.h"
#include "MusicalTimeline.h"
#include "pattern/PatternSize.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

// Which part of which group of a row a note or end is: groups asked again after the bar
// lines moved know which parts of theirs still waited.
struct GroupPart
{
    std::int64_t bar = 0;
    std::int8_t beat = -1;
    std::int8_t part = 0;
};

// The sequencer's MIDI output, one block at a time. Rows ask for whole notes (a start and an
// end at musical positions) and for the end of their sounding note at an off beat; the output
// turns those requests into a stream an instrument can trust, per channel and key:
//
// - a note-on only on a silent key, a note-off only on a sounding one;
// - at one sample a key's note-off goes before its note-on;
// - two note-ons of one key at one sample are one note (the higher velocity, the later end);
// - a note of a key that starts while an earlier one sounds ends the earlier one there, and
//   the earlier note's own end is not sent;
// - no note is shorter than shortestNoteSeconds: a shorter one lasts that long, or up to the
//   next note of its key if that comes sooner, and never less than one sample;
// - a stop or a jump ends every sounding note at the block's first sample and drops the
//   notes still waiting to start.
//
// The incoming MIDI that passes through goes out in the same stream: on a key both it and the
// rows hold, the key sounds while either does (KeyHolders).
//
// A note requested for a sample before the block (a host that skipped a cycle) starts at the
// block's first sample, or not at all if it would already have ended there.
//
// Audio thread only. Everything lives in storage reserved at construction or by prepare(); a
// block holding more requests than blockCapacity loses note starts (counted), never a note's
// end, and so does a host's block that would carry more than hostBlockCapacity events.
class MidiController
{
public:
    static constexpr int queueCapacity = 4096;   // notes and ends waiting for a later block
    static constexpr int blockCapacity = 8192;   // starts and ends asked for within one block
    static constexpr double shortestNoteSeconds = 0.001;
    // The most events one host block carries, the incoming MIDI passing through included. A
    // VST3 host is handed no more (the framework's wrapper drops the rest of a block, starts
    // and ends alike); a start that would not fit is lost here instead, where its end is
    // never sent either.
    static constexpr int hostBlockCapacity = 2048;

    MidiController();

    // The sample rate the shortest note is counted in; reserves the room the incoming MIDI
    // waits in (not on the audio thread).
    void prepare (double sampleRate);

    // Starts the host's block: every event of its parts goes into `hostBuffer`. The incoming
    // MIDI that passes through is taken out of it; it goes back in with the rows' notes, one
    // stream per channel and key, in the same room. Most blocks bring nothing: then this is
    // a store and a flag.
    void beginHostBlock (juce::MidiBuffer& hostBuffer) noexcept
    {
        buffer = &hostBuffer;

        if (hostBuffer.data.isEmpty())
        {
            hostBlockRoom = hostBlockCapacity;
            keys.expectNoInput();
            return;
        }

        takeHostInput (hostBuffer);
    }

    // Starts a block: a part of the host's block from `bufferOffset` in it, its events at
    // offsets from the block's first sample plus that.
    void beginBlock (const BlockTime& block, int bufferOffset = 0) noexcept;

    // A note of `row` from `onQuarter` to `offQuarter` (musical positions of this run), velocity
    // 1 to 127, held back by `heldBackBy` quarters from its place in the row (the push-pull
    // wave). A note that starts after this block waits for the block that reaches it. The
    // row's notes still waiting whose places lie at this one's or later are dropped: a row's
    // beat ends the ratchet before it.
    void playNote (int row, int channel, int note, int velocity, double onQuarter, double offQuarter, double heldBackBy = 0.0,
                   GroupPart of = {}) noexcept;

    // Ends the note the row sounds on this key at `quarter` (an off beat, an off bar, a lost
    // draw); a note of another row on the same key sounds on. Drops the row's waiting notes
    // as a note does.
    void endRowNote (int row, int channel, int note, double quarter, double heldBackBy = 0.0, GroupPart of = {}) noexcept;

    // Drops the row's notes and ends still waiting of groups of bar `fromBar` and later (they
    // were worked out on bar lines that moved); for each group of bar `bar` that lost parts,
    // `firstDroppedPart` gets the first part it lost (-1 for the others).
    void dropRowGroupsFrom (int row, std::int64_t fromBar, std::int64_t bar,
                            std::array<std::int8_t, PatternSize::numBeats>& firstDroppedPart) noexcept;

    // Ends the row's sounding notes at the block's first sample and drops its notes still
    // waiting to start (the row moved to another channel).
    void endRowNotes (int row) noexcept;

    // Sends everything due before the end of the block, in sample order, into the buffer.
    void endBlock (const MusicalTimeline& timeline) noexcept;

    // Ends every sounding note at the block's first sample and drops every waiting note (a
    // stop or a jump).
    void releaseAll() noexcept;

    // Ends the host's block: the incoming MIDI not yet sent goes into its buffer.
    void endHostBlock() noexcept
    {
        if (keys.isInputWaiting())
            keys.endBlock (*buffer);
    }

    // The run moved by whole bars: waiting notes and the ends of sounding ones move with it.
    void shiftQueue (double quarters) noexcept;

    // The host missed a processing cycle of this many samples: the notes sounding started
    // that much earlier than the block clock counts.
    void skipSamples (std::int64_t samples) noexcept;

    int getNumQueued() const noexcept { return numQueued; }
    // Note starts lost for room since construction (a block asking for more than it can hold,
    // or more than the host's block carries).
    int getNumDropped() const noexcept { return numDropped; }
    bool isSounding (int channel, int note) const noexcept { return activeOfSlot[slotOf (channel, note)] >= 0; }

private:
    static constexpr int numSlots = 16 * 128;
    static constexpr int maxRows = PatternSize::numRows;

    struct Request
    {
        enum Kind : std::uint8_t { endOfRowNote = 0, start = 1 };

        std::int64_t sample;   // where it falls, on the engine's clock
        double onQuarter;
        double offQuarter;
        double place;          // onQuarter before the push-pull wave held it back
        GroupPart group;
        int sequence;          // the order asked in: the tie-break at one sample
        std::int16_t slot;
        std::int8_t row;
        std::uint8_t velocity;
        Kind kind;
    };

    // A request that falls in a later block.
    struct WaitingRequest
    {
        double onQuarter;
        double offQuarter;
        double place;
        GroupPart group;
        std::int16_t slot;
        std::int8_t row;
        std::uint8_t velocity;
        Request::Kind kind;
    };

    // A sounding note, and the rows it sounds for: notes of several rows that start together
    // are one note, which lasts while any of them would (each row's end, or its off beat).
    struct SoundingNote
    {
        std::int64_t onSample;
        std::int64_t shortestEnd;   // the first sample the note may end at
        double offQuarter;          // the latest of the rows' ends
        std::array<double, maxRows> rowOff;
        int onEvent;                // its note-on in this block's events, or -1
        std::int16_t slot;
        std::uint8_t rows;          // one bit per row

        static std::uint8_t bitOf (int row) noexcept { return static_cast<std::uint8_t> (1u << static_cast<unsigned> (row)); }
        bool isHeldFor (int row) const noexcept { return (rows & bitOf (row)) != 0; }
        void endFor (int row, double quarter) noexcept;
    };

    struct Event
    {
        int offset;
        std::uint32_t bytes;   // status, data 1, data 2
    };

    static std::size_t slotOf (int channel, int note) noexcept { return static_cast<std::size_t> (((channel - 1) & 15) * 128 + (note & 127)); }

    void takeHostInput (juce::MidiBuffer& buffer) noexcept;
    void ask (const Request& request) noexcept;
    // Drops this block's requests and the waiting ones that `drops` picks; each goes to
    // `onDropped` first.
    template <typename Drops, typename OnDropped>
    void dropRequests (Drops drops, OnDropped onDropped) noexcept;
    void dropRowRequestsFrom (int row, double quarter) noexcept;
    void endRowRequestsBy (int row, double quarter) noexcept;
    std::int64_t endSampleOf (const SoundingNote& note, const MusicalTimeline& timeline) const noexcept;
    void sendEndsUpTo (std::int64_t sample, const MusicalTimeline& timeline) noexcept;
    void start (const Request& request, std::int64_t sample) noexcept;
    std::int64_t endOfEarlyNote (int requestIndex, const MusicalTimeline& timeline) const noexcept;
    void endRowPart (const Request& request, std::int64_t sample, const MusicalTimeline& timeline) noexcept;
    void end (int activeIndex, std::int64_t sample) noexcept;
    void addEvent (std::int64_t sample, std::uint32_t bytes) noexcept;
    // The first sample at which something that waits or sounds falls due.
    void findQuietUntil (const MusicalTimeline& timeline) noexcept;
    void flushEvents() noexcept;

    juce::MidiBuffer* buffer = nullptr;
    std::int64_t blockStart = 0;
    int blockLength = 0;
    struct BlockEnd
    {
        double quarter = 0.0;
        double firstLaterQuarter = 0.0;
    };

    BlockEnd lastBlockEnd;   // by the last block's own tempo
    int bufferOffset = 0;
    std::int64_t shortestNoteSamples = 1;

    // Requests that fall in a later block, in the order asked.
    std::vector<WaitingRequest> waiting;
    int numQueued = 0;

    // This block's requests, then its events in the order the host hears them.
    std::vector<Request> requests;
    int numRequests = 0;
    std::vector<Event> events;
    int numEvents = 0;

    // The notes sounding now: at most one per channel and key.
    std::array<SoundingNote, numSlots> active {};
    std::array<std::int16_t, numSlots> activeOfSlot {};
    int numActive = 0;

    // Nothing falls due before quietUntil while the timeline's mapping stays quietVersion.
    std::int64_t quietUntil = 0;
    std::uint32_t quietVersion = 0;
    bool quietKnown = false;

    // The latest place each row has asked for that may still wait (an upper bound).
    std::array<double, maxRows> latestOfRow {};
    // The latest end of the row's notes that may still wait (an upper bound).
    std::array<double, maxRows> latestEndOfRow {};

    int numDropped = 0;

    // Events the host's block may still take.
    int hostBlockRoom = hostBlockCapacity;

    // Who holds each key: the rows' notes go out through it, merged with the incoming notes.
    KeyHolders keys;
};
