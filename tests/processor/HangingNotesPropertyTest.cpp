// Random host behaviour (play, stop, loops with and without loop points, locates, tempo and
// meter changes, missing positions, wrong bar starts, odd block sizes) mixed with random edits
// of the pattern: no note may keep sounding once the transport stops, no block may send the
// same note-on twice at one sample, and the whole output is a well-formed note stream per
// channel and key.

#include "pattern/ParameterIds.h"
#include "support/NoteStreamCheck.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace
{
    using PositionInfo = juce::AudioPlayHead::PositionInfo;
    using namespace ParameterIds;

    constexpr double rate = 44100.0;

    // A host with its own ways: how it reports the bar start, whether it leaves out
    // positions, and the transport it runs.
    class RandomHost
    {
    public:
        explicit RandomHost (unsigned seed)
            : random (seed), barStartStyle (static_cast<int> (seed % 4)), loopLength (loopLengths[(seed / 4) % std::size (loopLengths)]) {}

        int nextBlockSize()
        {
            const int common[] = { 32, 64, 128, 256, 441, 512, 1024, 2048, 4096 };
            return chance (0.7) ? common[pick (std::size (common))] : 1 + pick (4096);
        }

        // The transport for the next block of n samples, after random host actions.
        juce::Optional<PositionInfo> next (int n)
        {
            if (playing)
            {
                if (chance (0.004))      playing = false;
                else if (chance (0.01))  ppq = loopStart;                                   // loop back
                else if (chance (0.004)) ppq = std::uniform_real_distribution<double> (-8.0, 200.0) (random);   // locate
            }
            else if (chance (0.1))
            {
                playing = true;
                if (chance (0.5))
                    ppq = loopStart = 4.0 * pick (8) - (chance (0.2) ? 4.0 : 0.0);
            }

            // A tempo change at the block start, or inside the block (reported from the next
            // block on, as hosts report the tempo at a block's start).
            auto changeAt = n;
            auto newBpm = bpm;
            if (chance (0.01))
            {
                newBpm = std::uniform_real_distribution<double> (30.0, 300.0) (random);
                changeAt = chance (0.5) ? 0 : pick (static_cast<size_t> (n) + 1);
                if (changeAt == 0)
                    bpm = newBpm;
            }

            if (chance (0.005))
            {
                const std::pair<int, int> meters[] = { { 4, 4 }, { 3, 4 }, { 7, 8 }, { 6, 8 }, { 5, 4 }, { 2, 2 } };
                std::tie (numerator, denominator) = meters[pick (std::size (meters))];
            }

            PositionInfo info;
            info.setIsPlaying (playing);
            info.setBpm (chance (0.01) ? 0.0 : bpm);
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
            info.setPpqPosition (ppq);
            info.setPpqPositionOfLastBarStart (reportedBarStart());

            if (loopLength > 0.0)
            {
                info.setIsLooping (true);
                info.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopStart + loopLength });
            }

            if (playing)
            {
                const auto before = ppq;
                ppq += changeAt / rate * (bpm / 60.0) + (n - changeAt) / rate * (newBpm / 60.0);

                // A host that gives its loop points wraps inside the block, without splitting it.
                const auto loopEnd = loopStart + loopLength;
                if (loopLength > 0.0 && before < loopEnd && ppq >= loopEnd)
                    ppq = loopStart + std::fmod (ppq - loopEnd, loopLength);
            }

            bpm = newBpm;

            if (chance (0.02))
                return {};

            return info;
        }

        bool chance (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (random) < p; }
        int pick (size_t n) { return static_cast<int> (random() % n); }
        float between (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (random); }

        bool playing = false;

    private:
        juce::Optional<double> reportedBarStart() const
        {
            const auto length = numerator * 4.0 / denominator;
            const auto bar = std::floor (ppq / length);

            switch (barStartStyle)
            {
                case 0:  return bar * length;
                case 1:  return 4.0 * (bar + 1.0);    // one bar ahead, in 4/4 units
                case 2:  return 4.0 * bar;            // 4/4 units
                default: return {};
            }
        }

        // Quarter notes of the loop a host plays from its loop start; 0: none.
        static constexpr double loopLengths[] = { 0.0, 3.0, 0.0, 6.0, 4.0, 1.5 };

        std::mt19937 random;
        int barStartStyle;
        double loopLength;
        double ppq = 0.0, loopStart = 0.0, bpm = 120.0;
        int numerator = 4, denominator = 4;
    };

    // Humanise on, each humanisation and push-pull parameter at a random value of its range,
    // the wave deep.
    void randomHumanisation (TestProcessor& t, RandomHost& host)
    {
        t.set (humanise, 1.0f);
        for (const auto* id : { humanisationScalingFactor, humanisationPopThreshold, humanisationPopScalingFactor,
                                pushPullRateOfSwingInBars })
            t.set (id, host.between (0.0f, 1.0f));
        for (const auto* id : { humanisationEmphasiseOne, humanisationEmphasiseTheCount, pushPullSineSwing, pushPullPhaseInvert,
                                pushPullMagnitude, pushPullSwingReset })
            t.set (id, host.chance (0.5) ? 1.0f : 0.0f);
        t.set (humanisationFunctionSetting, static_cast<float> (host.pick (3)));
        t.set (pushPullPwm, host.between (0.5f, 1.0f));
    }

    void randomEdit (TestProcessor& t, RandomHost& host, bool humanised)
    {
        const auto r = host.pick (PatternSize::numRows);
        const auto b = 1 + host.pick (PatternSize::numBeats);

        switch (host.pick (humanised ? 13 : 12))
        {
            case 12: randomHumanisation (t, host); break;
            case 9: t.set (ratchet (r, b), static_cast<float> (1 + host.pick (8))); break;
            case 10: t.set (probability (r, b), host.between (0.0f, 1.0f)); break;
            case 11: t.processor->prepareToPlay (host.chance (0.5) ? rate : 48000.0, 1 + host.pick (4096)); break;   // a host re-preparing, even while playing
            case 0: t.set (beatOnOff (r, b), host.chance (0.5) ? 1.0f : 0.0f); break;
            case 1: t.set (barOnOff (r, b, 1 + host.pick (4)), host.chance (0.5) ? 1.0f : 0.0f); break;
            case 2: t.set (midiNoteNumber (r), static_cast<float> (36 + host.pick (4))); break;   // rows share notes
            case 3: t.set (rhythmOnOff (r), host.chance (0.7) ? 1.0f : 0.0f); break;
            case 4: t.set (selectedNumberOfBeats (r), 1.0f + 0.5f * static_cast<float> (host.pick (63))); break;
            case 5: t.set (beatLength (r), host.between (0.0f, 1.0f)); break;
            case 6: t.set (userSetSwing (r, b), host.between (-1.0f, 1.0f)); break;
            case 7: t.set (beatBarsToRepeatOver (r, b), static_cast<float> (1 + host.pick (4))); break;
            default: t.set (barVelocity (r, b, 1 + host.pick (4)), host.between (0.0f, 1.0f)); break;
        }
    }

    // What a receiving instrument hears: which notes sound on which channel.
    struct NoteState
    {
        std::array<bool, 16 * 128> sounding {};

        void apply (const MidiEvent& e)
        {
            const auto slot = static_cast<size_t> ((e.bytes[0] & 0x0f) * 128 + e.note());
            if (e.isNoteOn())
                sounding[slot] = true;
            else if (e.isNoteOff())
                sounding[slot] = false;
        }

        int countSounding() const { return static_cast<int> (std::count (sounding.begin(), sounding.end(), true)); }
    };
    // Plays blocks and checks each as it comes: a loop or a locate ends everything that sounded
    // before it, no block sends the same note-on twice at one sample, and nothing sounds once
    // playback stops; the stream check hears every block in order. Channel 16 carries the
    // incoming keys in the live run, so the notes heard there are the keys passed through, not
    // the pattern's.
    struct CheckedRun
    {
        explicit CheckedRun (TestProcessor& p) : t (p) {}

        std::vector<MidiEvent> block (long long i, const juce::Optional<PositionInfo>& position, int n, const juce::MidiBuffer& input = {})
        {
            const auto events = t.block (position, n, i, input);
            const auto blockStart = sample;
            stream.addBlock (blockStart, events);
            sample += n;

            if (t.processor->getBlockTime().jumped)
            {
                NoteState beforeJump = notes;
                for (const auto& e : events)
                    if (e.isNoteOff())
                        beforeJump.apply (e);
                EXPECT_EQ (beforeJump.countSounding(), 0) << "notes from before the jump in block " << i;
            }

            for (size_t a = 0; a < events.size(); ++a)
            {
                if ((events[a].bytes[0] & 0x0f) == keyChannel - 1)
                    continue;

                notes.apply (events[a]);
                noteOns += events[a].isNoteOn() ? 1 : 0;

                for (size_t c = a + 1; c < events.size() && events[c].offset == events[a].offset; ++c)
                {
                    if (events[a].isNoteOn())
                    {
                        EXPECT_FALSE (events[c] == events[a]) << "block " << i << ": " << events[a] << " twice";
                    }
                }
            }

            const auto playing = t.processor->getBlockTime().isPlaying;
            jumps += t.processor->getBlockTime().jumped ? 1 : 0;
            if (wasPlaying && ! playing)
            {
                ++stops;
                stream.stopAt (blockStart);
                EXPECT_EQ (notes.countSounding(), 0) << "after the stop in block " << i;
            }
            wasPlaying = playing;
            return events;
        }

        static constexpr int keyChannel = 16;

        // The stream's faults, heard to the end of the run: empty when well formed. Checked
        // once every run is done, so that the checks above still see every block of every run.
        std::string streamFaults (const std::string& run)
        {
            stream.finish();
            return stream.passed() ? std::string() : "\n" + run + ": " + stream.report (8);
        }

        TestProcessor& t;
        NoteState notes;
        NoteStreamCheck stream { { keyChannel } };
        std::int64_t sample = 0;
        bool wasPlaying = false;
        int stops = 0, jumps = 0, noteOns = 0;
    };
}

TEST (HangingNotes, RandomHostsAndEditsNeverLeaveANoteSoundingAtAStop)
{
    // The last seeds play humanised: notes held back by the push-pull wave end at every stop
    // and jump too.
    std::string streamFaults;

    for (const auto& [seed, humanised] : { std::pair { 11u, false }, { 12u, false }, { 13u, false }, { 14u, false },
                                           { 15u, false }, { 16u, false }, { 17u, true }, { 18u, true }, { 19u, true } })
    {
        SCOPED_TRACE (testing::Message() << seed << (humanised ? " humanised" : ""));
        RandomHost host (seed);
        TestProcessor t (rate, 4096);
        if (humanised)
            randomHumanisation (t, host);
        CheckedRun run (t);

        for (long long i = 0; i < 10000; ++i)
        {
            if (host.chance (0.03))
                randomEdit (t, host, humanised);

            const auto n = host.nextBlockSize();
            run.block (i, host.next (n), n);
            ASSERT_FALSE (testing::Test::HasFailure());
        }

        PositionInfo stopped;
        stopped.setIsPlaying (false);
        run.block (10000, stopped, 512);
        EXPECT_EQ (run.notes.countSounding(), 0) << "at the end";
        streamFaults += run.streamFaults ("seed " + std::to_string (seed) + (humanised ? " humanised" : ""));
        EXPECT_GT (run.stops, 5);
        EXPECT_GT (run.jumps, 20);
        EXPECT_GT (run.noteOns, 1000);
    }

    EXPECT_TRUE (streamFaults.empty()) << "the output as an instrument hears it:" << streamFaults;
}

namespace
{
    // The keys as they pass through on a channel no row plays: each key's notes held are
    // counted; a note-on of a held key retriggers it (a note-off first), a note-off goes out
    // only for the last note held, and one for a key not held is dropped.
    struct PassingKeys
    {
        std::array<int, 16 * 128> held {};

        std::vector<MidiEvent> through (const juce::MidiBuffer& keys, long long block)
        {
            std::vector<MidiEvent> passed;
            for (const auto& e : eventsOf (keys, block))
            {
                auto& count = held[(size_t) ((e.bytes[0] & 0x0f) * 128 + e.note())];
                if (e.isNoteOn())
                {
                    if (count++ > 0)
                        passed.push_back ({ block, e.offset, { 0x80 | (e.bytes[0] & 0x0f), e.note(), 0 } });
                    passed.push_back (e);
                }
                else if (e.isNoteOff() && count > 0 && --count == 0)
                {
                    passed.push_back (e);
                }
                else if (! e.isNoteOff())
                {
                    passed.push_back (e);
                }
            }
            return passed;
        }

        // Notes that went out released: their keys are held no longer.
        void released (const std::vector<MidiEvent>& offs)
        {
            for (const auto& e : offs)
                held[(size_t) ((e.bytes[0] & 0x0f) * 128 + e.note())] = 0;
        }
    };
}

TEST (HangingNotes, RandomKeysModesChannelsAndTranspositionsNeverLeaveANoteSounding)
{
    // The same random hosts and edits, with control keys played on channel 16 (velocity-0
    // note-ons among them, releases of keys never pressed, sometimes a burst of a hundred), and
    // the input mode, transposition, root, input channel and the rows' channels changing
    // between blocks. Whatever the keys are not taken for passes through exactly once, as one
    // stream per key.
    std::string streamFaults;

    for (unsigned seed : { 21u, 22u, 23u, 24u })
    {
        SCOPED_TRACE (seed);
        RandomHost host (seed);
        TestProcessor t (rate, 4096);
        CheckedRun run (t);
        int liveStarts = 0;
        std::vector<int> held;   // keys pressed and not yet released, so that gates close now and then
        PassingKeys passing;

        for (long long i = 0; i < 10000; ++i)
        {
            if (host.chance (0.03))
                randomEdit (t, host, false);

            if (host.chance (0.02))
            {
                switch (host.pick (5))
                {
                    case 0: t.set (inputMode, static_cast<float> (host.pick (3))); break;
                    case 1: t.set (inputTranspose, host.chance (0.5) ? 1.0f : 0.0f); break;
                    case 2: t.set (inputRootNote, static_cast<float> (40 + host.pick (60))); break;
                    case 3: t.set (inputChannel, host.chance (0.5) ? 0.0f : static_cast<float> (CheckedRun::keyChannel)); break;
                    default: t.set (midiChannel (host.pick (PatternSize::numRows)), static_cast<float> (1 + host.pick (CheckedRun::keyChannel - 1))); break;
                }
            }

            const auto n = host.nextBlockSize();
            juce::MidiBuffer keys;
            const auto numKeys = host.chance (0.001) ? 100 : (host.chance (0.05) ? 1 + host.pick (3) : 0);
            for (int k = 0; k < numKeys; ++k)
            {
                const auto offset = host.pick (static_cast<size_t> (n));
                if (! held.empty() && host.chance (0.6))
                {
                    // The release of a held key, as a note-off or a note-on of velocity 0.
                    const auto slot = host.pick (held.size());
                    const auto note = held[(size_t) slot];
                    held.erase (held.begin() + slot);
                    keys.addEvent (host.chance (0.5) ? juce::MidiMessage::noteOff (CheckedRun::keyChannel, note)
                                                     : juce::MidiMessage::noteOn (CheckedRun::keyChannel, note, (juce::uint8) 0), offset);
                }
                else if (host.chance (0.8))
                {
                    const auto note = 30 + host.pick (80);
                    held.push_back (note);
                    keys.addEvent (juce::MidiMessage::noteOn (CheckedRun::keyChannel, note, (juce::uint8) (1 + host.pick (127))), offset);
                }
                else
                {
                    keys.addEvent (juce::MidiMessage::noteOff (CheckedRun::keyChannel, 30 + host.pick (80)), offset);   // maybe never pressed
                }
            }

            const auto consumed = t.get (inputMode) != 0.0f || t.get (inputTranspose) != 0.0f;
            const auto wasLive = t.get (inputMode) != 0.0f && t.processor->getBlockTime().isPlaying;
            const auto events = run.block (i, host.next (n), n, keys);
            ASSERT_FALSE (testing::Test::HasFailure());
            liveStarts += ! wasLive && t.get (inputMode) != 0.0f && t.processor->getBlockTime().isPlaying ? 1 : 0;

            std::vector<MidiEvent> passed;
            for (const auto& e : events)
                if ((e.bytes[0] & 0x0f) == CheckedRun::keyChannel - 1)
                    passed.push_back (e);
            if (consumed)
            {
                // Only releases pass while the keys are control keys: those of notes that passed
                // through before the settings made their keys control keys.
                for (const auto& e : passed)
                    ASSERT_TRUE (e.isNoteOff()) << "block " << i << ": a control key passed through";
                passing.released (passed);
            }
            else
                ASSERT_EQ (passed, passing.through (keys, i)) << "block " << i << ": the keys did not pass through once each, in order";
        }

        t.set (inputMode, 0.0f);
        PositionInfo stopped;
        stopped.setIsPlaying (false);
        run.block (10000, stopped, 512);
        EXPECT_EQ (run.notes.countSounding(), 0) << "at the end";
        streamFaults += run.streamFaults ("seed " + std::to_string (seed));
        EXPECT_GT (run.stops, 20);
        EXPECT_GT (liveStarts, 5);
        EXPECT_GT (run.noteOns, 1000);
    }

    EXPECT_TRUE (streamFaults.empty()) << "the output as an instrument hears it:" << streamFaults;
}
