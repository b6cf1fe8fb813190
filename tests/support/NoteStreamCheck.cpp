/*
 * Follows a MIDI stream with a sounding flag and start sample per channel and key, turning note-on
 * and note-off pairs into finished notes and rule breaks into fault lines. A stop is only
 * remembered when announced; a later event, a later stop or finish() settles it, so note-offs at
 * the stop's own sample still count. Callers add events in time order and call finish() before
 * reading the result.
 */
#include "NoteStreamCheck.h"

#include <algorithm>
#include <sstream>

std::ostream& operator<< (std::ostream& os, const PlayedNote& note)
{
    return os << "channel " << note.channel << " key " << note.key << " [" << note.on << ", " << note.off << ")";
}

NoteStreamCheck::NoteStreamCheck (std::vector<int> ignoredChannels)
{
    // Slot 0 of the array stays unused so that channels 1 to 16 index it directly; other numbers
    // are dropped.
    for (auto channel : ignoredChannels)
        if (channel >= 1 && channel <= 16)
            ignored[(size_t) channel] = true;
}

void NoteStreamCheck::fault (std::int64_t sample, int channel, int key, const std::string& what)
{
    // Counting continues after the stored lines reach maxKept, so the total stays exact.
    ++numFaults;

    if ((int) faults.size() < maxKept)
    {
        std::ostringstream line;
        line << "sample " << sample << ", channel " << channel << ", key " << key << ": " << what;
        faults.push_back (line.str());
    }
}

void NoteStreamCheck::add (std::int64_t sample, const std::vector<int>& bytes)
{
    // Comes before the filters below, so even an ignored or non-note event moves time past the
    // stop. With a stop at 1000, an event at 1000 may still release a key, while one at 1001
    // triggers the check first.
    if (stopPending && sample > stopSample)
        checkStop();

    if (bytes.size() != 3)
        return;

    const auto status = bytes[0] & 0xf0;
    const auto channel = (bytes[0] & 0x0f) + 1;
    const auto keyNumber = bytes[1] & 0x7f;

    if ((status != 0x80 && status != 0x90) || ignored[(size_t) channel])
        return;

    // Channel 2, key 36 is slot 1 * 128 + 36 = 164; checkStop() reverses this.
    auto& key = keys[(size_t) ((channel - 1) * 128 + keyNumber)];
    const auto isOn = status == 0x90 && bytes[2] > 0;

    if (isOn)
    {
        if (key.sounding)
            fault (sample, channel, keyNumber, "note-on on a sounding key (sounding since sample " + std::to_string (key.since) + ")");

        // A repeated note-on restarts the key, so the earlier note never reaches the finished
        // list.
        key.sounding = true;
        key.since = sample;
        return;
    }

    if (! key.sounding)
        fault (sample, channel, keyNumber, "note-off on a silent key");
    else if (key.since == sample)
        fault (sample, channel, keyNumber, "a note of zero length (note-on and note-off at one sample)");

    // A note of zero length is a fault but is still listed as finished.
    if (key.sounding)
        finished.push_back ({ channel, keyNumber, key.since, sample });

    key.sounding = false;
}

void NoteStreamCheck::addBlock (std::int64_t blockStart, const std::vector<MidiEvent>& events)
{
    for (const auto& e : events)
        add (blockStart + e.offset, e.bytes);
}

void NoteStreamCheck::stopAt (std::int64_t sample)
{
    // Settles an earlier stop before its sample is overwritten below.
    if (stopPending && sample > stopSample)
        checkStop();

    stopPending = true;
    stopSample = sample;
}

void NoteStreamCheck::checkStop()
{
    stopPending = false;

    for (size_t slot = 0; slot < keys.size(); ++slot)
        if (keys[slot].sounding)
        {
            fault (stopSample, (int) slot / 128 + 1, (int) slot % 128,
                   "still sounding after the stop (sounding since sample " + std::to_string (keys[slot].since) + ")");
            keys[slot].sounding = false;   // reported once
        }
}

void NoteStreamCheck::finish()
{
    if (stopPending)
        checkStop();
}

int NoteStreamCheck::countSounding() const noexcept
{
    int n = 0;
    for (const auto& key : keys)
        n += key.sounding ? 1 : 0;
    return n;
}

std::vector<PlayedNote> NoteStreamCheck::notes() const
{
    auto sorted = finished;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const PlayedNote& a, const PlayedNote& b)
    {
        return a.on != b.on ? a.on < b.on : (a.channel != b.channel ? a.channel < b.channel : a.key < b.key);
    });
    return sorted;
}

std::string NoteStreamCheck::report (int maxLines) const
{
    std::ostringstream out;
    out << numFaults << " fault(s) in the note stream";

    for (int i = 0; i < (int) faults.size() && i < maxLines; ++i)
        out << "\n  " << faults[(size_t) i];

    if (numFaults > maxLines)
        out << "\n  ...";

    return out.str();
}
