#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>
#include <cstdint>

// The control keys of the incoming MIDI: note-ons and note-offs on the input channel within
// the key range. While the input mode is gate or latch, or transposition is on, process()
// takes them out of the block's MIDI (every other message stays, in order, at its sample)
// and reports what they did as a short list of events, each at its sample offset:
//
// - gate: "start" at a key press while no key is held, "stop" at the release of the last
//   held key;
// - latch: a key press while no key is held starts the pattern when it is stopped and stops
//   it when it runs; a key pressed while another is held does neither (legato);
// - transposition (only while it is on): key minus root of the most recent held key;
//   releasing that key falls back to the newest key still held; with no key held the last
//   transposition stays. "transpose" events carry the new value where it changes, before a
//   start or stop at the same sample. Turning transposition off reports 0, and turning it on
//   while keys are held takes the newest of them.
//
// A note-on with velocity 0 is a note-off. A note-off for a key that is not held changes
// nothing and passes through (its note-on passed through before the key was a control key,
// so it ends that note; the output drops it where no incoming note holds the key); the
// note-off of a held key is always taken out and releases it, even when the channel or key
// range has changed since its note-on, so no key stays held for ever. Messages that are not complete note messages
// (SysEx, note messages cut short or with a data byte above 127) pass through untouched.
//
// The fill key (one note, on the input channel) is taken out whatever the mode and
// transposition: held, it holds fill on. It never starts, stops or transposes the pattern,
// even inside the key range; its presses and releases are reported as fill changes.
//
// Settings may change between blocks: at offset 0 of the next block a mode switched to off
// while the pattern runs reports "stop", and so does gate with no key held (after a switch
// from latch), while keys held when gate is switched on start nothing until the next press
// with no key held; a new root or transposition switch reports "transpose". With the mode off
// and transposition off everything passes through, no key is tracked and nothing else is
// reported. A transport jump or stop is no reason to call reset(): the keys are the
// player's.
//
// Audio thread only (prepare and reset run on threads that never overlap a block). After
// prepare() nothing here allocates.
class ControlKeys
{
public:
    enum class Mode
    {
        off = 0,
        gate = 1,
        latch = 2
    };

    // The settings of one block, as the parameters hold them. Values out of range are
    // clamped; the key range may be given in either order.
    struct Settings
    {
        Mode mode = Mode::off;
        bool transpose = false;
        int rootNote = 60;   // the key that transposes by 0
        int channel = 0;     // channel of the control keys, 1 to 16; 0 any
        int lowNote = 0;     // the key range, both ends included
        int highNote = 127;
        int fillNote = -1;   // the fill key on the input channel; -1 none

        bool operator== (const Settings& other) const noexcept;
    };

    struct Event
    {
        enum class Kind
        {
            start,
            stop,
            transpose
        };

        Kind kind = Kind::start;
        int sampleOffset = 0;   // the sample of the key (never below 0)
        int transposition = 0;  // semitones the pattern is transposed by from here on
    };

    // A press or release of the fill key: fill held or not from its sample on.
    struct FillChange
    {
        int sampleOffset = 0;
        bool held = false;
    };

    // The events of one block, in sample order. A block with more events than fit keeps the
    // first capacity - 2 as they happened and then reports only what reaches the block's
    // final state from there: the last start or stop when the running state it ends in
    // differs from the list's, and the last transposition when that differs, each at its own
    // sample. So the state after the list is always the block's final state: a pattern the
    // keys leave stopped is never left running (its stop comes at the sample of the last
    // stop), and one they leave running runs from its last start.
    class Events
    {
    public:
        static constexpr int capacity = 32;

        int size() const noexcept { return count; }
        bool isEmpty() const noexcept { return count == 0; }
        const Event& operator[] (int index) const noexcept { return events[(size_t) index]; }
        const Event* begin() const noexcept { return events.data(); }
        const Event* end() const noexcept { return events.data() + count; }

        // The fill key's changes, in sample order; a block with more than fit keeps the first
        // ones and ends with the block's final state at the sample of its last change.
        struct FillChanges
        {
            const FillChange* first;
            int size;
            const FillChange* begin() const noexcept { return first; }
            const FillChange* end() const noexcept { return first + size; }
        };

        FillChanges fillChanges() const noexcept { return { fills.data(), fillCount }; }

    private:
        friend class ControlKeys;

        std::array<Event, capacity> events {};
        int count = 0;
        std::array<FillChange, capacity> fills {};
        int fillCount = 0;
    };

    // Room for the pass-through MIDI of one block; a block whose MIDI takes more bytes than
    // this is acted on but keeps its control keys (nothing may allocate then).
    static constexpr int defaultReservedMidiBytes = 65536;

    // Reserves the scratch buffer and resets. Not on the audio thread.
    void prepare (int reservedMidiBytes = defaultReservedMidiBytes);

    // Forgets the held keys, the running state and the transposition.
    void reset() noexcept;

    // Takes the block's control keys out of `midi` and returns what they did. The list stays
    // valid until the next call.
    const Events& process (juce::MidiBuffer& midi, const Settings& settings);

    bool isRunning() const noexcept { return running; }
    bool isFillHeld() const noexcept { return numFillHeld > 0; }
    int getTransposition() const noexcept { return transposition; }

private:
    static constexpr int numKeys = 16 * 128;   // one per channel and note

    struct ControlKey
    {
        int key = -1;   // channel * 128 + note; -1 for a message that is no control key
        bool pressed = false;
    };

    // A complete note-on or note-off (a note-on of velocity 0 is a release); key -1 for any
    // other message.
    struct NoteMessage
    {
        int key = -1;   // channel * 128 + note
        int channel = 0;
        int note = 0;
        bool pressed = false;
    };

    static NoteMessage noteOf (const juce::MidiMessageMetadata& message) noexcept;
    static Settings clamped (const Settings& settings) noexcept;
    ControlKey controlKeyOf (const juce::MidiMessageMetadata& message) const noexcept;
    // The fill key's press or release; key -1 for a message that is neither.
    ControlKey fillKeyOf (const juce::MidiMessageMetadata& message) const noexcept;
    void pressOrReleaseFill (const ControlKey& key, int sampleOffset) noexcept;
    bool controlKeysActive() const noexcept { return settings.mode != Mode::off || settings.transpose; }
    bool fillKeysWatched() const noexcept { return settings.fillNote >= 0 || numFillHeld > 0; }
    void followSettings() noexcept;
    void press (int key, int sampleOffset) noexcept;
    void release (int key, int sampleOffset) noexcept;
    void removeFromPressOrder (int key) noexcept;
    void forgetHeldKeys() noexcept;
    void showTransposition (int sampleOffset) noexcept;
    void setRunning (bool shouldRun, int sampleOffset) noexcept;
    void report (Event::Kind kind, int sampleOffset) noexcept;
    void reportFinalState() noexcept;
    void removeControlKeys (juce::MidiBuffer& midi, juce::MidiBufferIterator firstControlKey);

    static constexpr Settings unfollowed { Mode::off, false, -1, -1, -1, -1, -2 };   // equal to no block's
    Settings givenSettings = unfollowed;   // as the last block gave them
    Settings settings;                     // the same, clamped
    bool running = false;
    int transposition = 0;
    int transposingNote = -1;   // the note that set the transposition; -1 none

    // Held keys: a flag per key and the keys in the order they were pressed.
    std::bitset<numKeys> held;
    std::array<std::uint16_t, numKeys> pressOrder {};
    int numHeld = 0;

    // Fill keys held (a flag per key: the fill note may be held on several channels).
    std::bitset<numKeys> fillHeld;
    int numFillHeld = 0;

    Events events;

    // What the list says once it is full, and the latest of each kind since.
    bool listFull = false;
    bool listedRunning = false;
    int listedTransposition = 0;
    int lastRunChange = 0;
    int lastTranspositionChange = 0;

    // Holds the pass-through messages while the block's buffer is refilled; never handed to
    // the host, so it keeps the room prepare() reserved.
    juce::MidiBuffer scratch;
    int reservedBytes = 0;
    int headerBytes = 0;
};
