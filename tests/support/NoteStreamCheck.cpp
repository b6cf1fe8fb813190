#include "NoteStreamCheck.h"

#include <algorithm>
#include <sstream>

std::ostream& operator<< (std::ostream& os, const PlayedNote& note)
{
    return os << "ch " << note.channel << " key " << note.key << " [" << note.on << ", " << note.off << ")";
}

void NoteStreamCheck::add (const std::vector<MidiEvent>& events, long long blockStart)
{
    for (const auto& e : events)
    {
        if (! e.isNoteOn() && ! e.isNoteOff())
            continue;

        const auto at = blockStart + e.offset;
        const auto key = std::make_pair ((e.bytes[0] & 0x0f) + 1, e.note());
        const auto found = sounding.find (key);
        std::ostringstream fault;

        if (e.isNoteOn())
        {
            if (found != sounding.end())
                fault << "note-on at " << at << " on sounding ch " << key.first << " key " << key.second << " (on since " << found->second << ")";
            else
                sounding[key] = at;
        }
        else if (found == sounding.end())
        {
            fault << "note-off at " << at << " on silent ch " << key.first << " key " << key.second;
        }
        else
        {
            if (found->second == at)
                fault << "zero-length note at " << at << " on ch " << key.first << " key " << key.second;

            finished.push_back ({ key.first, key.second, found->second, at });
            sounding.erase (found);
        }

        if (! fault.str().empty())
            faultList.push_back (fault.str());
    }
}

void NoteStreamCheck::stopAt (long long sample)
{
    for (const auto& [key, on] : sounding)
    {
        std::ostringstream fault;
        fault << "ch " << key.first << " key " << key.second << " (on since " << on << ") still sounds at the stop at " << sample;
        faultList.push_back (fault.str());
    }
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
