#pragma once

#include "Beat.h"
#include "BeatChance.h"
#include "HumanisationFunctions.h"
#include "MidiController.h"
#include "PushPullSwing.h"
#include "TraditionalSwing.h"

#include <memory>
#include <vector>

// One rhythm row: 32 beats that divide the bar evenly, one MIDI note, and the scheduling
// step that queues the row's notes for the current block.
class RhythmController
{
public:
    explicit RhythmController (int rhythmIndex);

    // Binds the row and its beats to their live values (construction time only).
    void bind (const LiveValues& values);

    void passSharedObjects (std::shared_ptr<TraditionalSwing> traditional,
                            std::shared_ptr<PushPullSwing> pushPull,
                            std::shared_ptr<HumanisationFunction> humanisationFunction);

    // Rebuilds the note messages, resets every bar counter and the count of bars played, and
    // updates the positions.
    void initialise();

    // Recomputes start, end and step of every scheduled beat from the live values.
    void updatePositions();

    // Queues this block's notes with the scheduler (audio thread; no allocation).
    void scheduleBlock (bool newBar);

    bool isOn() const noexcept { return rhythmOnOff->load() != 0.0f; }

    // Beats per bar as the engine uses it: within 1 to 32 whatever was stored.
    float getBeatsPerBar() const noexcept;
    int getNumScheduledBeats() const noexcept;

    int rhythmIndex = 0;
    std::atomic<float>* rhythmOnOff = nullptr;
    std::atomic<float>* numberOfBeats = nullptr;
    std::atomic<float>* rowBarsToRepeatOver = nullptr;
    std::atomic<float>* midiNoteNumber = nullptr;
    std::atomic<float>* beatLength = nullptr;
    std::shared_ptr<TraditionalSwing> traditionalSwing;
    std::shared_ptr<PushPullSwing> pushPullSwing;
    std::shared_ptr<HumanisationFunction> humanisation;
    std::shared_ptr<InterfaceRhythmToMidi> midi;

    // The same scheduler, read for its current window so that a ratchet group that cannot
    // start a part in this block is passed over at once; optional.
    std::shared_ptr<const MidiController> window;
    std::vector<std::unique_ptr<Beat>> beats;
    juce::MidiMessage noteOn;
    juce::MidiMessage noteOff;

    // The seed of the probability draws, shared by the rows of one sequencer; written on the
    // message thread, read once per block.
    std::shared_ptr<std::atomic<std::uint32_t>> seed = std::make_shared<std::atomic<std::uint32_t>> (BeatChance::defaultSeed);

    // Bars this row has played since the transport started: advanced with the bar counters,
    // reset with them. The probability draws count bars by it.
    std::int64_t barsPlayed = 0;

private:
    // One note of a beat: the whole beat, or one part of a ratchet.
    struct Hit
    {
        float on;            // bar position of the note-on
        float off;           // bar position of the note-off
        bool startedBefore;  // part of the group that started in the bar before this position's
        int part;            // the part of a ratchet, or -1 for an unratcheted beat
    };

    static void updatePosition (Beat& beat, int index, float step, float length) noexcept;
    static int ratchetOf (const Beat& beat) noexcept;
    void applyNoteNumber();
    void advanceBarCounters();
    void scheduleBeat (Beat& beat, std::uint32_t seedOfBlock);
    void scheduleRatchet (Beat& beat, float swungStart, int repeats, std::uint32_t seedOfBlock);
    void playHit (Beat& beat, const Hit& hit, bool silentNoteOffEveryBlock, std::uint32_t seedOfBlock);
    int patternBarOf (const Beat& beat, int barOffset) const noexcept;
    bool mayStartInWindow (float first, float last) const noexcept;
};
