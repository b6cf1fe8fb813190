// The note stream check hears what an instrument hears: each fault it must find, and the
// streams it must pass, order within one sample included.

#include "support/NoteStreamCheck.h"

#include <gtest/gtest.h>

namespace
{
    // One message as raw MIDI bytes, with its sample counted from the start of the stream.
    struct Heard
    {
        std::int64_t sample;
        std::vector<int> bytes;
    };

    // Channels are 1-based here and 0-based in the status byte, so a note-on on channel 3 starts
    // with 0x92.
    std::vector<int> on (int key, int velocity = 100, int channel = 1) { return { 0x90 | (channel - 1), key, velocity }; }
    std::vector<int> off (int key, int channel = 1) { return { 0x80 | (channel - 1), key, 0 }; }

    struct Case
    {
        const char* name;
        std::vector<Heard> events;
        std::int64_t stop;      // -1: no stop
        // Searched for as part of the report, because a stream may hold more than one fault: the
        // last case also has a note-off for key 39, which never sounded.
        const char* fault;      // nullptr: a well-formed stream
    };
}

TEST (NoteStreamCheck, FindsEachFaultAnInstrumentWouldHear)
{
    // Order within a sample decides: off then on at 24,000 is a clean repeat of the key, while the
    // same two messages swapped are a fault.
    const Case cases[] = {
        { "a note and its note-off", { { 0, on (36) }, { 9600, off (36) } }, -1, nullptr },
        { "a note-off then a note-on of the key at one sample", { { 0, on (36) }, { 24000, off (36) }, { 24000, on (36) }, { 30000, off (36) } }, -1, nullptr },
        { "one key on two channels", { { 0, on (36, 100, 1) }, { 0, on (36, 100, 2) }, { 10, off (36, 1) }, { 10, off (36, 2) } }, -1, nullptr },
        { "velocity 0 ends the note", { { 0, on (36) }, { 10, on (36, 0) } }, -1, nullptr },
        { "the notes end at the stop", { { 0, on (36) }, { 500, off (36) } }, 500, nullptr },
        { "a note-on then a note-off of the key at one sample", { { 0, on (36) }, { 24000, on (36) }, { 24000, off (36) } }, -1,
          "sample 24000, channel 1, key 36: note-on on a sounding key" },
        { "a note-off on a silent key", { { 0, on (36) }, { 9600, off (36) }, { 57600, off (36) } }, -1,
          "sample 57600, channel 1, key 36: note-off on a silent key" },
        { "a note of zero length", { { 48000, on (37, 90, 3) }, { 48000, off (37, 3) } }, -1,
          "sample 48000, channel 3, key 37: a note of zero length" },
        { "a note left sounding at a stop", { { 0, on (38) }, { 480, off (39) } }, 500,
          "sample 500, channel 1, key 38: still sounding after the stop" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStreamCheck check;
        for (const auto& e : c.events)
        {
            // The comparison is strict, so an event at the stop's own sample is added before the
            // stop. That is why a note-off at 500 still ends its note in time for a stop at 500.
            if (c.stop >= 0 && e.sample > c.stop)
                check.stopAt (c.stop);
            check.add (e.sample, e.bytes);
        }
        if (c.stop >= 0)
            check.stopAt (c.stop);
        // Closes the stream before the result is read.
        check.finish();

        if (c.fault == nullptr)
            EXPECT_TRUE (check.passed()) << check.report();
        else
            EXPECT_NE (check.report().find (c.fault), std::string::npos) << check.report();
    }
}

TEST (NoteStreamCheck, IgnoresTheChannelsItIsTold)
{
    // Both events would be faults on a channel that is checked: a note-off on a silent key, then a
    // note still sounding at the stop.
    NoteStreamCheck check ({ 16 });
    check.add (0, off (40, 16));
    check.add (5, on (40, 100, 16));
    check.stopAt (10);
    check.finish();
    EXPECT_TRUE (check.passed()) << check.report();
}
