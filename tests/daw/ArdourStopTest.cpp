#include "ArdourSession.h"
#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

// Stops Debian's Ardour 7.3, headless, four times while the built VST3 and LV2 bundles' notes
// sound: all five rows on (the default), each note lasting its whole step, so every row's key
// sounds wherever the transport stops off a beat. A Lua processor before the plug-in holds key 36,
// row 1's key, from before the transport rolls to after the first stop. At every stop Ardour
// sends each processor a note-off for each key it was sent that still sounds: the plug-in gets
// one for the held key, and the plug-in ends its rows' notes itself. A Lua probe after the
// plug-in sees what it sends: each key must end once, and the stream stay well formed from the
// first message to the last (the held key's own release, after Ardour ended it, is dropped).
namespace
{
    constexpr int bpm = 120;
    constexpr int stops = 4;
    constexpr int heldKey = 36;
    constexpr int hold = 4 * ArdourSession::sampleRate * 60 / bpm;   // past the first stop

    struct Message
    {
        long long sample;
        int status, data1, data2;

        bool isNoteOn() const { return (status & 0xf0) == 0x90 && data2 > 0; }
        bool isNoteOff() const { return (status & 0xf0) == 0x80 || ((status & 0xf0) == 0x90 && data2 == 0); }
        std::pair<int, int> channelAndKey() const { return { status & 0x0f, data1 }; }
    };

    std::vector<Message> probed (const juce::String& text, const juce::String& format)
    {
        std::vector<Message> messages;
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            if (! line.startsWith ("PROBE " + format + " "))
                continue;
            const auto fields = juce::StringArray::fromTokens (line, " ", "");
            messages.push_back ({ fields[2].getLargeIntValue(), fields[3].getIntValue(), fields[4].getIntValue(), fields[5].getIntValue() });
        }
        return messages;
    }

    std::vector<int> stopIndices (const juce::String& text, const juce::String& format)
    {
        std::vector<int> indices;
        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.startsWith ("STOP " + format + " "))
                indices.push_back (line.fromLastOccurrenceOf (" ", false, false).getIntValue());
        return indices;
    }
}

TEST (ArdourStop, EveryKeySoundingAtAStopEndsOnceFromBothFormats)
{
    ArdourSession::Recorder recorder;
    ASSERT_TRUE (recorder.prepare());

    juce::StringArray arguments { juce::String (bpm), juce::String (stops), juce::String (heldKey), juce::String (hold) };
    for (int row = 0; row < 5; ++row)
        arguments.add (ArdourSession::ScriptParameter (ParameterIds::beatLength (row)).setToFraction (1.0f));

    const auto output = recorder.run ("stop_while_sounding.lua", arguments);
    ASSERT_TRUE (output.succeeded());

    for (const auto* format : { "VST3", "LV2" })
    {
        SCOPED_TRACE (format);

        const auto messages = probed (output.text, format);
        const auto stopsAt = stopIndices (output.text, format);
        ASSERT_EQ (stopsAt.size(), (size_t) stops);

        // Per channel and key, whether the plug-in's stream holds it: a note-on only on a silent
        // key (a retrigger ends the key first), a note-off only on a sounding one.
        std::map<std::pair<int, int>, bool> sounding;
        const auto soundingKeys = [&]
        {
            std::set<std::pair<int, int>> keys;
            for (const auto& [key, on] : sounding)
                if (on)
                    keys.insert (key);
            return keys;
        };

        // Ardour resolves, at every stop, the notes each processor on the track was sent, into
        // that processor: the probe itself gets a note-off of velocity 64 for each key it heard
        // sounding, ahead of what the plug-in sends at that sample. Those are set aside, once per
        // key and stop; a note-off the plug-in passed on besides its own would show as a second.
        std::set<std::pair<int, int>> probeResolves;
        std::vector<size_t> resolvedAtStop;

        size_t nextStop = 0;
        for (size_t i = 0; i < messages.size(); ++i)
        {
            for (; nextStop < stopsAt.size() && (size_t) stopsAt[nextStop] == i; ++nextStop)
            {
                probeResolves = soundingKeys();
                resolvedAtStop.push_back (0);
                EXPECT_EQ (probeResolves.size(), 5u) << "keys sounding when stop " << nextStop + 1 << " was asked for";
            }

            const auto& m = messages[i];
            if (m.isNoteOff() && m.data2 == 64 && probeResolves.erase (m.channelAndKey()) == 1)
            {
                ++resolvedAtStop.back();
                continue;
            }

            if (m.isNoteOn())
            {
                EXPECT_FALSE (sounding[m.channelAndKey()]) << "note-on over the sounding key " << m.data1 << " at probe sample " << m.sample;
                sounding[m.channelAndKey()] = true;
            }
            else if (m.isNoteOff())
            {
                EXPECT_TRUE (sounding[m.channelAndKey()]) << "note-off for the silent key " << m.data1 << " at probe sample " << m.sample;
                sounding[m.channelAndKey()] = false;
            }
        }

        // Each stop came with Ardour's note-offs into the probe for the five keys.
        EXPECT_EQ (resolvedAtStop, std::vector<size_t> (stops, 5u));
        EXPECT_EQ (nextStop, stopsAt.size()) << "the probe saw no messages after a stop";
        EXPECT_TRUE (soundingKeys().empty()) << "keys left sounding after the last stop";
    }
}
