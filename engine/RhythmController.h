#pragma once

#include "Beat.h"
#include "DecisionLog.h"
#include "FillSwitch.h"
#include "Humanisation.h"
#include "MidiController.h"
#include "MusicalTimeline.h"
#include "Transposition.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

// What the beats' conditions look at through one block, besides the row itself.
struct ConditionSources
{
    FillSwitch fill;
    std::int64_t firstBarOfRun = 0;
};

// One rhythm row: up to 32 beats that divide the bar evenly, one MIDI note, and the cursor
// that plays the row's beats in time order. The row keeps the order of its beats' swung
// starts and the next one to play, so a block costs only the beats that fall due in it; a
// change of a swing re-sorts the order at once, one of beats per bar at the next bar line.
//
// Every note goes out at the sample nearest its musical time (the timeline's mapping), so the
// notes are the same whatever the block size. Bar cycles and the probability draws count the
// bars the row has played since playback started (a row that is off does not count).
//
// Each beat is decided once where it falls: its condition, then its bar of the cycle, then its
// draw. The row logs its decisions through the block for the row below, and keeps the chain its
// beats with a "previous" or "neighbour" condition carry on.
class RhythmController
{
public:
    // `rowAbove` is the row whose decisions its "neighbour" conditions follow (none for the first).
    RhythmController (int rhythmIndex, const RhythmController* rowAbove = nullptr);

    // Binds the row and its beats to their live values (construction time only).
    void bind (const LiveValues& values);

    bool isOn() const noexcept { return rhythmOnOff->load() != 0.0f; }
    int getRhythmIndex() const noexcept { return rhythmIndex; }

    // Beats per bar as stored, within 1 to 32 whatever was stored (the row plays a new value
    // from the next bar line on).
    float getBeatsPerBar() const noexcept;
    int getNumScheduledBeats() const noexcept;

    // The note the row plays: the stored note number truncated toward zero, 7 bits.
    int getNoteNumber() const noexcept;

    const Beat& getBeat (int index) const noexcept { return *beats[(std::size_t) index]; }

    // Playback starts in bar `bar`: every cycle at its first bar, nothing before `fromSample`.
    void restart (std::int64_t bar, std::int64_t fromSample, const MusicalTimeline& timeline) noexcept;

    // The row rejoins playback in bar `bar` (after a jump, or switched on again): nothing before
    // `fromSample` plays. With countBars the bars from its own bar to `bar` advance its cycles
    // as bar lines do; without, its cycles stay where they stood.
    void rejoin (std::int64_t bar, std::int64_t fromSample, const MusicalTimeline& timeline, bool countBars) noexcept;

    // The run moved by whole bars to a place up to a few samples from where it was: the row
    // goes on from `fromSample`, and beats at or after it that played in the bar left behind
    // play again.
    void realign (std::int64_t fromSample, const MusicalTimeline& timeline) noexcept;

    // The bars from `fromBar` (one the run already entered) moved: the row's notes of groups
    // of those bars still waiting are dropped, and the groups of the row's bar play again on
    // the new lines from the first part that had not started; groups not yet reached play
    // where the new lines put them.
    void regrid (std::int64_t fromBar, MidiController& midi) noexcept;

    // The row was switched off: its next beat place, and every one after while it stays off,
    // counts as not played for the row below.
    void switchOff (const MusicalTimeline& timeline) noexcept;

    // Each block the row is off: logs its next beat place as not played once the block reaches
    // it (mapped then, with the tempo that block plays).
    void logPlaceWhileOff (const MusicalTimeline& timeline) noexcept;

    // A start or jump: the row's chain and its log begin as "did not play".
    void beginRun() noexcept
    {
        decisions.forget();
        previousPlayed = false;
        placeWhileOff.reset();
    }


    // The MIDI channel the row plays on, 1 to 16.
    int getChannel() const noexcept
    {
        const auto value = midiChannel->load (std::memory_order_relaxed);
        return value >= 1.0f && value <= 16.0f ? static_cast<int> (value) : 1;
    }

    // Plays every beat that starts before the end of the block, crossing as many bar lines as
    // the block holds, each note moved by the semitones `transposition` gives at the beat's
    // sample (a note moved outside 0 to 127 is not played), humanised as `humanisation` asks
    // (its velocities, and held back by the push-pull wave: a held-back note goes out in the
    // block that reaches it). The beats' conditions look at `conditions`. Returns whether the
    // row entered a new bar.
    bool barEnteredWhilePlayingBlock (const MusicalTimeline& timeline, MidiController& midi, std::uint32_t seed,
                                      const Transposition& transposition, const Humanisation& humanisation,
                                      const ConditionSources& conditions);

    // The beat whose step holds the given fraction of the bar (for the playhead).
    int beatAt (double barFraction) const noexcept
    {
        const auto beat = static_cast<int> (barFraction * static_cast<double> (sortedBeatsPerBar));
        return beat < 0 ? 0 : (beat >= numGroups ? juce::jmax (numGroups - 1, 0) : beat);
    }

private:
    struct Group
    {
        int beat;         // index of the beat
        double position;  // swung start, as a fraction of the bar in [0, 1)
    };

    // Lays the beats out for `storedNumberOfBeats` beats per bar and their swings now.
    void sortBeats (float storedNumberOfBeats) noexcept;
    bool swingsChanged() const noexcept;
    // Moves the cursor past the groups of the bar before `fromSample` (and, after a loop,
    // before `fromQuarter`).
    void placeCursor (std::int64_t fromSample, const MusicalTimeline& timeline,
                      double fromQuarter = -std::numeric_limits<double>::infinity()) noexcept;
    void enterNextBar() noexcept;
    double quarterOf (int groupIndex, std::int64_t bar, const MusicalTimeline& timeline) const noexcept;
    double nextGroupQuarter (const MusicalTimeline& timeline) const noexcept;
    // Whether the beat plays at `sample` (and logs it); a beat played again after its bar
    // lines moved keeps its decision.
    bool decide (int beatIndex, std::int64_t sample, std::uint32_t seed, const ConditionSources& conditions, DecisionLog::Reader& rowAbove) noexcept;
    // A group the cursor reached in this block: its beat, its start before the push-pull
    // wave, whether the beat plays, the semitones its notes move by, and the part it plays
    // from (0: the whole group; later after its bar lines moved).
    struct ReachedGroup
    {
        int beatIndex;
        double quarter;
        bool plays;
        int transposition;
        int fromPart;
    };

    // What every note of a group that sounds shares.
    struct GroupNotes
    {
        int row = 0;
        std::int64_t bar = 0;
        int beatIndex = 0;
        int channel = 1;
        int note = 0;
        int velocity = 0;
        double quarter = 0.0;       // the group's start before the push-pull wave
        double step = 0.0;          // the beat's step, in quarter notes
        double length = 0.0;        // the length the row asks of the beat, in steps
        double delay = 0.0;         // how far the push-pull wave holds the group back
        double nextQuarter = 0.0;   // the row's next beat, where a note needs it
        double nextDelay = 0.0;     // how far the wave holds that beat back, where it holds this one

        GroupPart part (int index) const noexcept;
        // The end of a note from `on` to `off` held back with the group: an end that fell at
        // or before the row's next beat stays there once both are held back, so the wave
        // never lets a note run into the next one.
        double heldBackOff (double on, double off) const noexcept;
        // Asks for part `index` of the group, from `on` (before the wave) to `heldBackOffQuarter`.
        void play (MidiController& midi, double on, double heldBackOffQuarter, int index) const noexcept;
    };

    // Plays the group, or ends the row's note at its place where it does not sound.
    void playGroup (const ReachedGroup& reached, const MusicalTimeline& timeline, MidiController& midi, std::uint32_t seed,
                    const Humanisation& humanisation);
    int velocityOfGroup (const Beat& beat, int beatIndex, const MusicalTimeline& timeline, std::uint32_t seed,
                         const Humanisation& humanisation) const noexcept;
    // A single note of a beat's own length of a whole step or more: it lasts to the row's next beat.
    void playLegatoNote (const GroupNotes& notes, MidiController& midi) noexcept;
    void playSingleNote (const GroupNotes& notes, const Beat& beat, MidiController& midi) const noexcept;
    // The group's notes from part `fromPart` on.
    void playRatchet (const GroupNotes& notes, int repeats, int fromPart, MidiController& midi) const noexcept;
    // The push-pull delay of the group about to be played and of the one after it.
    double delayOfPlayedGroup (const Humanisation& humanisation, double step) const noexcept;
    double delayOfNextGroup (const Humanisation& humanisation, double step) const noexcept;

    int rhythmIndex;
    const DecisionLog* rowAboveDecisions;
    std::atomic<float>* rhythmOnOff = nullptr;
    std::atomic<float>* numberOfBeats = nullptr;
    std::atomic<float>* midiNoteNumber = nullptr;
    std::atomic<float>* beatLength = nullptr;
    std::atomic<float>* lengthPerBeat = nullptr;
    std::atomic<float>* midiChannel = nullptr;
    int channelPlayed = 0;   // the channel of the row's last block; 0 before any
    int noteNumberPlayed = -1;       // and its note number,
    float noteNumberStored = -1.0f;  // from this stored value (compared first: it rarely changes)
    std::array<std::unique_ptr<Beat>, PatternSize::numBeats> beats;
    std::array<const std::atomic<float>*, PatternSize::numBeats> swings {};   // the beats' swings, read every block

    // The beats' swung starts in time order, and what they were computed from.
    std::array<Group, PatternSize::numBeats> groups {};
    int numGroups = 0;
    float sortedBeatsPerBar = -1.0f;
    float sortedNumberOfBeats = -1.0f;   // the stored value the layout was sorted for
    std::array<float, PatternSize::numBeats> sortedSwings {};

    // The bar the row is in, the next group of it to play, and the beats played in it (one
    // bit per beat).
    std::int64_t bar = 0;
    int cursor = 0;
    std::uint32_t playedInBar = 0;

    // The beats of this bar decided, and which of them play.
    std::uint32_t decidedInBar = 0;
    std::uint32_t decidedToPlay = 0;

    // A note of the bar's last beat that lasts to the row's next beat, in the next bar: that
    // beat ends it.
    struct OpenNote
    {
        bool open = false;
        int channel = 1;
        int key = 0;
    };

    OpenNote legatoIntoBar;

    // The last decision of a beat with a previous or neighbour condition, and the decisions of
    // the last block the row decided beats in (the row below reads them; a row that is off, or
    // decided nothing since, keeps entries that all lie before the block being played, so its
    // last decision reads the same).
    bool previousPlayed = false;
    DecisionLog decisions;

    // The row's next beat place when it was switched off (its bar, and where in that bar as a
    // fraction of it), until it is logged: the bar's line and length may still change.
    struct Place
    {
        std::int64_t bar;
        double position;
    };

    std::optional<Place> placeWhileOff;

    // Per beat of this bar, the part its group plays again from after the bar lines moved
    // (0: the whole group).
    std::array<std::int8_t, PatternSize::numBeats> resumeFromPart {};

    // The sample of the next thing the row does (a beat, or entering the next bar), valid
    // while the timeline's mapping version and the row's layout stay as they were.
    std::int64_t nextSample = 0;
    std::uint32_t nextSampleVersion = 0;
    bool nextSampleKnown = false;

    // Bars played since playback started; the probability draws count by it.
    std::int64_t barsPlayed = 0;
};
