#include "support/TestProcessor.h"
#include "engine/BeatCondition.h"
#include "engine/ControlKeys.h"
#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bitset>
#include <cstdlib>
#include <functional>
#include <new>

// Counts every heap allocation and release of this executable while a scope is armed, so a
// test can show that the audio path neither allocates nor frees: operator new and delete in
// all their forms, and, unless a sanitizer owns them, malloc, calloc, realloc, the aligned
// allocators and free themselves (the framework and the C++ library call those directly).
#if defined (__SANITIZE_ADDRESS__)
 #define OSTINAL_COUNTS_MALLOC 0
#else
 #define OSTINAL_COUNTS_MALLOC 1
#endif

namespace
{
    std::atomic<bool> counting { false };
    std::atomic<long> allocations { 0 };

    // Counts only while processBlock runs, not the test's own set-up between blocks.
    void processCounted (juce::AudioProcessor& p, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        counting = true;
        p.processBlock (audio, midi);
        counting = false;
    }

    void countOne() noexcept
    {
        if (counting.load (std::memory_order_relaxed))
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void* allocate (std::size_t size)
    {
        if (! OSTINAL_COUNTS_MALLOC)
            countOne();

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (! OSTINAL_COUNTS_MALLOC)
            countOne();

        const auto a = juce::jmax (static_cast<std::size_t> (alignment), sizeof (void*));
        void* p = nullptr;
        if (posix_memalign (&p, a, size == 0 ? 1 : size) == 0)
            return p;

        throw std::bad_alloc();
    }

    void release (void* p) noexcept
    {
        if (! OSTINAL_COUNTS_MALLOC && p != nullptr)
            countOne();

        std::free (p);
    }
}

#if OSTINAL_COUNTS_MALLOC
extern "C"
{
    // glibc's own entry points, under the names it exports for programs that replace malloc.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) { countOne(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size) { countOne(); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size) { countOne(); return __libc_realloc (p, size); }
    void* memalign (std::size_t alignment, std::size_t size) { countOne(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) { countOne(); return __libc_memalign (alignment, size); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countOne();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        if (p != nullptr)
            countOne();

        __libc_free (p);
    }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

TEST (RealtimeSafety, TheCounterSeesEveryKindOfAllocation)
{
    // The counter itself: each form is seen while armed (the volatile pointers keep the
    // compiler from removing the pairs).
    auto counted = [] (const std::function<void()>& f)
    {
        allocations = 0;
        counting = true;
        f();
        counting = false;
        return allocations.load();
    };

    EXPECT_GE (counted ([] { delete new int (1); }), 2);
    EXPECT_GE (counted ([] { auto* volatile p = new (std::align_val_t (64)) double; operator delete (p, std::align_val_t (64)); }), 2);
   #if OSTINAL_COUNTS_MALLOC
    EXPECT_EQ (counted ([] { void* volatile p = std::malloc (16); std::free (p); }), 2);
    EXPECT_EQ (counted ([] { void* volatile p = std::calloc (4, 4); p = std::realloc (p, 64); std::free (p); }), 3);
   #endif
}

namespace
{
    // Small blocks, every row at 32 beats with off beats, off bars, swing and short cycles, so
    // the queue, bar crossings, stops and parameter changes are all exercised. `perBeat` sets
    // more of each beat before playback.
    struct Played
    {
        long allocations = 0;
        std::bitset<128> notesPlayed;   // note numbers of the note-ons sent
    };

    Played allocationsWhilePlaying (const std::function<void (TestProcessor&, int r, int b)>& perBeat = {})
    {
        TestProcessor t (48000.0, 64);

        for (int r = 0; r < 5; ++r)
        {
            t.set (ParameterIds::selectedNumberOfBeats (r), r == 4 ? 4.5f : 32.0f);

            for (int b = 1; b <= 32; ++b)
            {
                t.set (ParameterIds::beatOnOff (r, b), b % 3 == 0 ? 0.0f : 1.0f);
                t.set (ParameterIds::userSetSwing (r, b), (b % 5 - 2) * 0.4f);
                t.set (ParameterIds::beatBarsToRepeatOver (r, b), (float) (1 + b % 4));
                t.set (ParameterIds::barOnOff (r, b, 2), 0.0f);

                if (perBeat)
                    perBeat (t, r, b);
            }
        }

        // Warm up the host's buffers as a host does before playback.
        t.play (10);

        // Key 60 comes in near the start of every block and is let go inside two blocks in
        // three: pressed and released in one block, held over a block's end, pressed again
        // while held.
        juce::MidiBuffer incoming, incomingWithRelease;
        incoming.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
        incomingWithRelease.addEvents (incoming, 0, -1, 0);
        incomingWithRelease.addEvent (juce::MidiMessage::noteOff (1, 60), 40);

        const auto quarters = t.quartersPerBlock();
        Played played;
        allocations = 0;

        for (long long i = 0; i < 20000; ++i)
        {
            auto position = ScriptedPlayHead::playing (static_cast<double> (i) * quarters);

            if (i % 4000 > 3900)
                position.setIsPlaying (false);             // stop and restart

            if (i % 1000 == 500)
                t.set (ParameterIds::midiNoteNumber (i % 5), (float) (40 + i / 1000));   // 40 to 59

            if (i % 700 == 0)
                t.set (ParameterIds::rhythmOnOff (2), (i / 700) % 2 == 0 ? 0.0f : 1.0f);

            t.playHead.position = position;
            t.midi.clear();
            t.midi.addEvents (i % 3 == 1 ? incoming : incomingWithRelease, 0, -1, 0);
            processCounted (*t.processor, t.audio, t.midi);

            for (const auto metadata : t.midi)
                if (const auto* data = metadata.data; metadata.numBytes == 3 && (data[0] & 0xf0) == 0x90 && data[2] > 0)
                    played.notesPlayed.set (data[1]);
        }

        played.allocations = allocations.load();
        return played;
    }

    // Every note the note changes chose (40 to 59) was played.
    bool playedEveryChosenNote (const Played& played)
    {
        for (int note = 41; note < 60; ++note)
            if (! played.notesPlayed.test ((size_t) note))
                return false;
        return true;
    }
}

TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    const auto played = allocationsWhilePlaying();
    EXPECT_EQ (played.allocations, 0);
    EXPECT_TRUE (playedEveryChosenNote (played));
}

TEST (RealtimeSafety, ProbabilityAndRatchetsNeverAllocate)
{
    // Every ratchet count and a spread of probabilities, 0 and 1 included.
    const auto played = allocationsWhilePlaying ([] (TestProcessor& t, int r, int b)
                                                 {
                                                     t.set (ParameterIds::ratchet (r, b), (float) (1 + (b + r) % 8));
                                                     t.set (ParameterIds::probability (r, b), (float) (b % 5) * 0.25f);
                                                     t.processor->getSequencer().setSeed ((std::uint32_t) (r * 32 + b));
                                                 });
    EXPECT_EQ (played.allocations, 0);
    EXPECT_TRUE (playedEveryChosenNote (played));
}

TEST (RealtimeSafety, HumanisationNeverAllocates)
{
    // Humanise on with every parameter acting: drawn velocities, pops, accents, and notes held
    // back by the deepest push-pull wave across the stops and restarts.
    const auto played = allocationsWhilePlaying ([] (TestProcessor& t, int r, int b)
                                                 {
                                                     t.set (ParameterIds::ratchet (r, b), (float) (1 + (b + r) % 4));
                                                     if (r != 0 || b != 1)
                                                         return;
                                                     t.set (ParameterIds::humanise, 1.0f);
                                                     t.set (ParameterIds::humanisationScalingFactor, 0.5f);
                                                     t.set (ParameterIds::humanisationFunctionSetting, 2.0f);
                                                     t.set (ParameterIds::humanisationPopThreshold, 1.0f);
                                                     t.set (ParameterIds::humanisationPopScalingFactor, 1.0f);
                                                     t.set (ParameterIds::humanisationEmphasiseTheCount, 1.0f);
                                                     t.set (ParameterIds::pushPullSineSwing, 0.0f);
                                                     t.set (ParameterIds::pushPullMagnitude, 1.0f);
                                                     t.set (ParameterIds::pushPullPwm, 1.0f);
                                                     t.set (ParameterIds::pushPullSwingReset, 1.0f);
                                                 });
    EXPECT_EQ (played.allocations, 0);
    EXPECT_TRUE (playedEveryChosenNote (played));
}

TEST (RealtimeSafety, OwnLengthsConditionsAndTheFillKeyNeverAllocate)
{
    // Every row's beats at their own lengths, every condition, and the incoming key 60 as the
    // fill key: taken out of every block, so it never passes through.
    const auto played = allocationsWhilePlaying ([] (TestProcessor& t, int r, int b)
                                                 {
                                                     t.set (ParameterIds::lengthPerBeat (r), 1.0f);
                                                     t.set (ParameterIds::userSetBeatLength (r, b), (float) (b % 10) / 10.0f);
                                                     t.set (ParameterIds::condition (r, b), (float) ((b + r) % BeatConditions::count));
                                                     t.set (ParameterIds::inputFillNote, 60.0f);
                                                 });
    EXPECT_EQ (played.allocations, 0);
    EXPECT_TRUE (playedEveryChosenNote (played));
    EXPECT_FALSE (played.notesPlayed.test (60));
}

TEST (RealtimeSafety, FreeClockBlocksNeverAllocate)
{
    OstinalAudioProcessor p;
    p.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> audio (2, 128);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    allocations = 0;
    for (int i = 0; i < 5000; ++i)
    {
        midi.clear();
        processCounted (p, audio, midi);
    }

    EXPECT_EQ (allocations.load(), 0);
}

TEST (RealtimeSafety, OddHostTransportsNeverAllocate)
{
    // The reader's and the timeline's paths: wrong and missing bar starts, missing and
    // repeated positions, positions from sample time only, invalid tempos and meters, tempo
    // and meter changes, loops of whole bars and others, locates, pre-roll, changing block
    // sizes and a host preparing again while playing; ratchets, probability and swing.
    TestProcessor t (48000.0, 4096);
    t.set (ParameterIds::selectedNumberOfBeats (1), 32.0f);
    t.set (ParameterIds::beatLength (1), 1.0f);
    t.set (ParameterIds::ratchet (1, 3), 5.0f);
    t.set (ParameterIds::probability (1, 4), 0.5f);
    t.set (ParameterIds::userSetSwing (1, 5), -1.0f);
    t.play (10);

    juce::Random random (42);
    double ppq = -4.0;
    long noteOns = 0;
    allocations = 0;

    for (long long i = 0; i < 20000; ++i)
    {
        const auto n = 1 + random.nextInt (4096);
        juce::AudioPlayHead::PositionInfo position;
        position.setIsPlaying (i % 3000 < 2950);
        position.setBpm (i % 97 == 0 ? 0.0 : (i % 89 == 0 ? std::nan ("") : (i / 300) % 2 == 0 ? 120.0 : 97.0));
        position.setTimeSignature (juce::AudioPlayHead::TimeSignature { i % 83 == 0 ? 0 : 3 + static_cast<int> ((i / 700) % 3), 4 });
        position.setPpqPosition (i % 7 == 0 ? ppq - 0.01 * (i % 5) : ppq);   // repeats and small steps back
        position.setPpqPositionOfLastBarStart (4.0 * (std::floor (ppq / 3.0) + 1.0));
        position.setTimeInSamples (i * 512);

        if (i % 1000 >= 900)
            position.setPpqPosition ({});                // sample time only

        if (i % 2500 == 0)
            t.processor->prepareToPlay (i % 5000 == 0 ? 48000.0 : 44100.0, n);   // a host re-preparing while playing

        if (i % 500 == 0)
            ppq = 0.0;                                   // loop back
        else if (i % 450 == 0)
            ppq -= 12.0;                                 // a loop of whole bars
        else if (i % 777 == 0)
            ppq += 37.25;                                // locate
        else
            ppq += n / 24000.0;

        t.playHead.position = i % 11 == 0 ? juce::Optional<juce::AudioPlayHead::PositionInfo>() : position;
        t.audio.setSize (2, n, false, false, true);
        t.midi.clear();
        processCounted (*t.processor, t.audio, t.midi);

        for (const auto metadata : t.midi)
            noteOns += metadata.getMessage().isNoteOn() ? 1 : 0;
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_GT (noteOns, 10000);
}

TEST (RealtimeSafety, StandaloneTransportChangesNeverAllocate)
{
    // The standalone app's strip changes the free clock between blocks: tempo, time
    // signature, stop and start. The blocks that follow read them and play on.
    OstinalAudioProcessor p;
    p.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> audio (2, 128);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    auto& clock = p.getFreeClock();
    const TimeSignature meters[] = { { 7, 8 }, { 3, 4 }, { 5, 16 }, { 4, 4 } };
    long noteOns = 0, noteOffs = 0;

    allocations = 0;
    for (int i = 0; i < 20000; ++i)
    {
        if (i % 600 == 0)
            clock.setTempo (40.0 + (i / 600) * 8.5);
        if (i % 900 == 0)
            clock.setMeter (meters[(i / 900) % 4]);
        if (i % 2500 == 2400)
            clock.setRunning (false);
        if (i % 2500 == 2450)
            clock.setRunning (true);

        midi.clear();
        processCounted (p, audio, midi);

        for (const auto metadata : midi)
        {
            noteOns += metadata.getMessage().isNoteOn() ? 1 : 0;
            noteOffs += metadata.getMessage().isNoteOff() ? 1 : 0;
        }
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_GT (noteOns, 500);
    EXPECT_GE (noteOffs, noteOns - 5);
}

TEST (RealtimeSafety, ControlKeysNeverAllocate)
{
    // Every path of the control keys: gate, latch and transposition with settings changing
    // between blocks, keys on every channel, velocity-0 note-ons, releases of keys not held,
    // controllers and SysEx passing through, blocks of a thousand keys that overflow the
    // event list, and a block larger than the reserved room.
    ControlKeys keys;
    keys.prepare();
    juce::Random random (18);
    const juce::uint8 sysExBody[] = { 0x7e, 0x7f, 0x09, 0x01 };
    const auto sysEx = juce::MidiMessage::createSysExMessage (sysExBody, (int) sizeof (sysExBody));
    juce::MidiBuffer midi;
    midi.ensureSize (ControlKeys::defaultReservedMidiBytes * 2);
    long events = 0, passed = 0;

    allocations = 0;
    for (int i = 0; i < 20000; ++i)
    {
        ControlKeys::Settings settings;
        settings.mode = static_cast<ControlKeys::Mode> ((i / 300) % 3);
        settings.transpose = (i / 700) % 2 == 0;
        settings.rootNote = 48 + (i / 1100) % 24;
        settings.channel = (i / 1300) % 17;
        settings.lowNote = (i / 1700) % 40;
        settings.highNote = 127 - (i / 1900) % 40;

        midi.clear();
        // Now and then a thousand keys, or fifteen thousand messages, mostly controllers, whose
        // pass-through alone exceeds the reserved room.
        const auto oversized = i % 4999 == 4998;
        const auto numMessages = oversized ? 15000 : (i % 997 == 0 ? 1000 : random.nextInt (12));

        for (int m = 0; m < numMessages; ++m)
        {
            const auto offset = m * 512 / juce::jmax (1, numMessages);
            const auto channel = 1 + random.nextInt (16);
            const auto note = 40 + random.nextInt (48);

            switch (oversized && m % 10 != 0 ? 3 : random.nextInt (5))
            {
                case 0: midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))), offset); break;
                case 1: midi.addEvent (juce::MidiMessage::noteOff (channel, note), offset); break;
                case 2: midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 0), offset); break;
                case 3: midi.addEvent (juce::MidiMessage::controllerEvent (channel, 1, m % 128), offset); break;
                default: midi.addEvent (sysEx, offset); break;
            }
        }

        counting = true;
        events += keys.process (midi, settings).size();
        counting = false;
        passed += midi.getNumEvents();
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_GT (events, 1000);
    EXPECT_GT (passed, 20000);
}

TEST (RealtimeSafety, PlayingLiveFromKeysNeverAllocates)
{
    // Through the processor: gate, latch and off in turn, transposition on and off, rows moving
    // between channels, the host playing and stopping, and keys in the blocks (legato keys,
    // velocity-0 note-ons, releases of keys never pressed, now and then a hundred at once).
    TestProcessor t (48000.0, 256);
    t.midi.ensureSize (64 * 1024);
    t.play (10);
    juce::Random random (19);
    std::bitset<16> channelsPlayed;
    std::bitset<128> notesPlayed;

    allocations = 0;
    for (long long i = 0; i < 20000; ++i)
    {
        if (i % 1500 == 0)
            t.set (ParameterIds::inputMode, (float) ((i / 1500) % 3));
        if (i % 2300 == 0)
            t.set (ParameterIds::inputTranspose, (i / 2300) % 2 == 0 ? 1.0f : 0.0f);
        if (i % 900 == 0)
            t.set (ParameterIds::midiChannel ((int) (i / 900) % 5), (float) (1 + (i / 900) % 16));

        auto position = ScriptedPlayHead::playing ((double) i * t.quartersPerBlock());
        position.setIsPlaying (i % 3000 < 2000);
        t.playHead.position = position;
        t.midi.clear();

        const auto numKeys = i % 4999 == 0 ? 100 : (random.nextInt (20) == 0 ? 1 + random.nextInt (3) : 0);
        for (int k = 0; k < numKeys; ++k)
        {
            const auto note = 48 + random.nextInt (24);
            const auto offset = random.nextInt (256);
            switch (random.nextInt (3))
            {
                case 0:  t.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), offset); break;
                case 1:  t.midi.addEvent (juce::MidiMessage::noteOff (1, note), offset); break;
                default: t.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 0), offset); break;
            }
        }

        processCounted (*t.processor, t.audio, t.midi);

        for (const auto metadata : t.midi)
            if (const auto* data = metadata.data; metadata.numBytes == 3 && (data[0] & 0xf0) == 0x90 && data[2] > 0)
            {
                channelsPlayed.set ((size_t) (data[0] & 0x0f));
                notesPlayed.set (data[1]);
            }
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_GT (channelsPlayed.count(), 5u);
    EXPECT_GT (notesPlayed.count(), 30u);   // the rows' notes transposed by many keys
}
