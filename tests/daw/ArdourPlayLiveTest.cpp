#include "ArdourSession.h"
#include "pattern/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <map>
#include <vector>

// Plays the built VST3 and LV2 bundles live in Debian's Ardour 7.3, headless: a Lua processor
// before Ostinal on its track holds key 62 for two bars in gate mode with transposition on,
// once with the transport rolling (from an off-beat position, 1.37 quarter notes into bar 2) and
// once with it stopped. Ostinal must start the pattern on the key's sample, not on the host's
// beat, play it transposed by +2 at the session's tempo, and end every note at the release.
//
// What Ostinal sends is compared, message by message relative to the key, with what the plug-in
// sends in-process for the same key under a host stopped at the same tempo: exactly, on the
// Lua probe after Ostinal (which counts samples, rolling or not), and within 2/1,920 of a quarter
// note on Ardour's recording of the rolling take (Ardour keeps captured MIDI on that grid).
namespace
{
    constexpr int bpm = 100;
    constexpr int quarter = ArdourSession::sampleRate * 60 / bpm;   // 28,800 samples
    constexpr int keyAt = 4 * quarter + 39456;                      // bar 2, 1.37 quarters in
    constexpr int hold = 8 * quarter;                                // two bars of 4/4
    constexpr int key = 62;                                          // root 60: transposes by +2
    constexpr int markerController = 20;                             // the key processor's marks

    // A message relative to the key's sample.
    struct Message
    {
        long long offset;
        int status, data1, data2;

        bool operator== (const Message& o) const { return offset == o.offset && status == o.status && data1 == o.data1 && data2 == o.data2; }
    };

    std::ostream& operator<< (std::ostream& os, const Message& m)
    {
        return os << "[" << m.offset << ": " << std::hex << m.status << std::dec << " " << m.data1 << " " << m.data2 << "]";
    }

    bool isMarker (int status, int data1) { return status == 0xb0 && data1 == markerController; }

    // Notes sent as 0x90 with velocity 0 are note-offs; every note-off is compared as 0x80 with
    // velocity 0 (Ardour and the formats differ in how they carry them).
    Message normalised (long long offset, int status, int data1, int data2)
    {
        if ((status & 0xf0) == 0x80 || ((status & 0xf0) == 0x90 && data2 == 0))
            return { offset, 0x80 | (status & 0x0f), data1, 0 };
        return { offset, status, data1, data2 };
    }

    // What the plug-in sends in-process for the key, from the key's sample to a bar after its
    // release, with the host stopped at the session's tempo and blocks as Ardour's.
    std::vector<Message> expectedTake()
    {
        TestProcessor t (ArdourSession::sampleRate, ArdourSession::blockSize);
        t.set (ParameterIds::inputMode, 1.0f);
        t.set (ParameterIds::inputTranspose, 1.0f);

        const long long down = ArdourSession::blockSize + 333, up = down + hold;
        std::vector<Message> sent;
        for (long long block = 0; block * ArdourSession::blockSize < up + 4 * quarter; ++block)
        {
            auto position = ScriptedPlayHead::playing (0.0, bpm);
            position.setIsPlaying (false);
            t.playHead.position = position;
            t.midi.clear();
            const auto first = block * ArdourSession::blockSize;
            if (down >= first && down < first + ArdourSession::blockSize)
                t.midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), (int) (down - first));
            if (up >= first && up < first + ArdourSession::blockSize)
                t.midi.addEvent (juce::MidiMessage::noteOff (1, key), (int) (up - first));
            t.processor->processBlock (t.audio, t.midi);

            for (const auto& e : eventsOf (t.midi, block))
                if (e.bytes.size() == 3)
                    sent.push_back (normalised (first + e.offset - down, e.bytes[0], e.bytes[1], e.bytes[2]));
        }
        return sent;
    }

    // The probe's messages of one format, split into takes at each press marker, relative to it
    // (markers left out).
    std::vector<std::vector<Message>> probedTakes (const juce::String& text, const juce::String& format)
    {
        std::vector<std::vector<Message>> takes;
        long long pressedAt = 0;
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            if (! line.startsWith ("PROBE " + format + " "))
                continue;
            const auto fields = juce::StringArray::fromTokens (line, " ", "");
            const auto sample = fields[2].getLargeIntValue();
            const auto status = fields[3].getIntValue(), data1 = fields[4].getIntValue(), data2 = fields[5].getIntValue();
            if (isMarker (status, data1))
            {
                if (data2 == 1)
                {
                    takes.emplace_back();
                    pressedAt = sample;
                }
                continue;
            }
            if (! takes.empty())
                takes.back().push_back (normalised (sample - pressedAt, status, data1, data2));
        }
        return takes;
    }

    // Ardour's capture of the rolling take: every note message relative to the press marker, in
    // samples at the session's tempo (rounded), and the marker's own position in quarter notes.
    struct Capture
    {
        std::vector<Message> messages;
        double keyQuarter = -1.0;
    };

    ::testing::AssertionResult readCapture (const juce::String& path, Capture& capture)
    {
        juce::FileInputStream in { juce::File (path) };
        juce::MidiFile file;
        if (path.isEmpty() || ! in.openedOk() || ! file.readFrom (in) || file.getTimeFormat() <= 0)
            return ::testing::AssertionFailure() << "no readable capture at '" << path << "'";

        const auto ticksPerQuarter = (double) file.getTimeFormat();
        juce::MidiMessageSequence all;
        for (int t = 0; t < file.getNumTracks(); ++t)
            all.addSequence (*file.getTrack (t), 0.0);
        all.updateMatchedPairs();

        for (const auto* e : all)
            if (isMarker (e->message.getRawData()[0], e->message.getRawData()[1]) && e->message.getControllerValue() == 1)
                capture.keyQuarter = e->message.getTimeStamp() / ticksPerQuarter;
        if (capture.keyQuarter < 0.0)
            return ::testing::AssertionFailure() << "the capture holds no press marker";

        for (const auto* e : all)
        {
            // Notes only: Ardour adds controllers of its own when the transport stops.
            const auto& m = e->message;
            if (! m.isNoteOnOrOff())
                continue;
            const auto offset = std::llround ((m.getTimeStamp() / ticksPerQuarter - capture.keyQuarter) * quarter);
            capture.messages.push_back (normalised (offset, m.getRawData()[0], m.getRawData()[1], m.getRawData()[2]));
        }
        return ::testing::AssertionSuccess();
    }

    // The same messages in the same order (events on one sample in any order), each within
    // `slack` samples of its expected place.
    ::testing::AssertionResult sameMessages (const std::vector<Message>& heard, const std::vector<Message>& expected, long long slack)
    {
        if (heard.size() != expected.size())
            return ::testing::AssertionFailure() << heard.size() << " messages, expected " << expected.size() << "; heard "
                                                 << ::testing::PrintToString (heard) << "\nexpected " << ::testing::PrintToString (expected);

        std::multimap<std::array<int, 3>, long long> left;
        for (const auto& m : expected)
            left.insert ({ { m.status, m.data1, m.data2 }, m.offset });

        for (const auto& m : heard)
        {
            auto [from, to] = left.equal_range ({ m.status, m.data1, m.data2 });
            auto match = std::find_if (from, to, [&] (const auto& e) { return std::abs (e.second - m.offset) <= slack; });
            if (match == to)
                return ::testing::AssertionFailure() << m << " is not expected within " << slack << " samples; expected "
                                                     << ::testing::PrintToString (expected);
            left.erase (match);
        }
        return ::testing::AssertionSuccess();
    }

    int soundingAtTheEnd (const std::vector<Message>& messages)
    {
        std::array<int, 16 * 128> sounding {};
        for (const auto& m : messages)
        {
            auto& s = sounding[(size_t) ((m.status & 0x0f) * 128 + m.data1)];
            if ((m.status & 0xf0) == 0x90) ++s;
            if ((m.status & 0xf0) == 0x80 && s > 0) --s;
        }
        return std::accumulate (sounding.begin(), sounding.end(), 0);
    }
}

TEST (ArdourPlayLive, AKeyStartsTransposesAndEndsThePatternRollingAndStopped)
{
    const auto expected = expectedTake();

    // The in-process reference: bar 1 beat 1 on the key, all five rows up by 2, nothing after
    // the release, nothing left sounding.
    ASSERT_FALSE (expected.empty());
    EXPECT_EQ (expected.front().offset, 0);
    for (const auto& m : expected)
    {
        EXPECT_GE (m.data1, 38) << m;
        EXPECT_LE (m.data1, 42) << m;
        if ((m.status & 0xf0) == 0x90)
            EXPECT_LT (m.offset, hold) << m;
    }
    EXPECT_EQ (soundingAtTheEnd (expected), 0);

    ArdourSession::Recorder recorder;
    ASSERT_TRUE (recorder.prepare());
    const auto output = recorder.run ("play_live.lua", { juce::String (bpm), juce::String (keyAt), juce::String (hold) });
    ASSERT_TRUE (output.succeeded());

    for (const auto* format : { "VST3", "LV2" })
    {
        SCOPED_TRACE (format);

        const auto takes = probedTakes (output.text, format);
        ASSERT_EQ (takes.size(), 2u) << "expected a rolling and a stopped take";
        EXPECT_TRUE (sameMessages (takes[0], expected, 0)) << "rolling, as the probe saw it";
        EXPECT_TRUE (sameMessages (takes[1], expected, 0)) << "stopped, as the probe saw it";

        juce::String path;
        ASSERT_TRUE (output.recordedFile (format, path));
        Capture capture;
        ASSERT_TRUE (readCapture (path, capture));

        // The key fell off the host's beat: the pattern follows the key, not the beat.
        const auto intoBeat = capture.keyQuarter - std::floor (capture.keyQuarter);
        EXPECT_GT (intoBeat, 0.2) << "the key was pressed at quarter " << capture.keyQuarter;
        EXPECT_LT (intoBeat, 0.8) << "the key was pressed at quarter " << capture.keyQuarter;

        // 2/1,920 of a quarter note, in samples.
        const auto slack = (long long) std::ceil (2.0 * quarter / ArdourSession::mapTicksPerQuarter);
        EXPECT_TRUE (sameMessages (capture.messages, expected, slack)) << "as Ardour recorded it";
        EXPECT_EQ (soundingAtTheEnd (capture.messages), 0);
    }
}
