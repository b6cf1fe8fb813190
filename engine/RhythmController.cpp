#include "RhythmController.h"

#include "BeatChance.h"
#include "HumanisedVelocity.h"
#include "pattern/BeatsPerBar.h"
#include "pattern/ParameterPositions.h"
#include "PushPullWave.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A block never plays more than this many of a row's beats: a bound for tempos and
    // meters no host sends (a 1/64 bar at 100,000 BPM), so no block can run away.
    constexpr int maxGroupsPerBlock = 1 << 16;

    // Brings a position into [0, 1). A swing of -1..1 moves a start by at most an eighth of a
    // step, so one add or subtract covers every case but a value rounded onto 1.
    double wrapToBar (double x) noexcept
    {
        if (x < 0.0)
            x += 1.0;

        if (x >= 1.0)
            x -= 1.0;

        return x >= 0.0 && x < 1.0 ? x : 0.0;
    }

    // The bar velocity times the beat's velocity, in float, rounded as the framework rounds
    // (halves to even) and clamped to a byte.
    int velocityOf (const Beat& beat, int patternBar) noexcept
    {
        const auto product = beat.getBarVelocity (patternBar) * beat.getVelocity();
        const auto v = std::isfinite (product) ? juce::roundToInt (juce::jlimit (0.0f, 2.0f, product) * 127.0f) : 0;
        return juce::jlimit (0, 127, v);
    }
}

RhythmController::RhythmController (int index, const RhythmController* rowAbove)
    : rhythmIndex (index), rowAboveDecisions (rowAbove != nullptr ? &rowAbove->decisions : nullptr)
{
    for (int b = 0; b < PatternSize::numBeats; ++b)
        beats[(std::size_t) b] = std::make_unique<Beat> (index, b + 1);
}

void RhythmController::bind (const LiveValues& values)
{
    for (std::size_t b = 0; b < beats.size(); ++b)
    {
        beats[b]->bind (values);
        swings[b] = beats[b]->getSwingValue();
    }

    rhythmOnOff = &values.at (ParameterPositions::rhythmOnOff (rhythmIndex));
    numberOfBeats = &values.at (ParameterPositions::selectedNumberOfBeats (rhythmIndex));
    midiNoteNumber = &values.at (ParameterPositions::midiNoteNumber (rhythmIndex));
    beatLength = &values.at (ParameterPositions::beatLength (rhythmIndex));
    lengthPerBeat = &values.at (ParameterPositions::lengthPerBeat (rhythmIndex));
    midiChannel = &values.at (ParameterPositions::midiChannel (rhythmIndex));
}


namespace
{
    int scheduledBeatsOf (float beatsPerBar) noexcept
    {
        // ceil without a library call: beats per bar lies within 1 to 32.
        const auto whole = static_cast<int> (beatsPerBar);
        return static_cast<float> (whole) < beatsPerBar ? whole + 1 : whole;
    }
}

float RhythmController::getBeatsPerBar() const noexcept
{
    return BeatsPerBar::played (numberOfBeats->load());
}

int RhythmController::getNumScheduledBeats() const noexcept
{
    return scheduledBeatsOf (getBeatsPerBar());
}

int RhythmController::getNoteNumber() const noexcept
{
    const auto value = midiNoteNumber->load();

    // A value no note number can come from plays the row's default note.
    if (! (std::abs (value) < 65536.0f))
        return (36 + rhythmIndex) & 0x7f;

    return static_cast<int> (value) & 0x7f;   // truncation toward zero
}

void RhythmController::sortBeats (float storedNumberOfBeats) noexcept
{
    const auto beatsPerBar = BeatsPerBar::played (storedNumberOfBeats);
    const auto count = scheduledBeatsOf (beatsPerBar);
    const auto step = 1.0 / static_cast<double> (beatsPerBar);

    // Which beats have played in this bar stays known while the beats keep their places in it.
    if (beatsPerBar != sortedBeatsPerBar)
    {
        playedInBar = 0;
        decidedInBar = 0;
        resumeFromPart.fill (0);
    }

    sortedNumberOfBeats = storedNumberOfBeats;
    sortedBeatsPerBar = beatsPerBar;
    numGroups = count;

    for (int i = 0; i < count; ++i)
    {
        const auto swing = swings[(std::size_t) i]->load (std::memory_order_relaxed);
        sortedSwings[(std::size_t) i] = swing;

        // Swing moves a start by up to an eighth of a step either way; a first beat swung
        // early plays at the end of the bar, with that bar's pattern.
        const auto shift = std::isfinite (swing) ? static_cast<double> (swing) * 0.125 : 0.0;
        groups[(std::size_t) i] = { i, wrapToBar (step * (static_cast<double> (i) + shift)) };
    }

    // A stable insertion sort: beats at one position play in beat order.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && groups[(std::size_t) j - 1].position > groups[(std::size_t) j].position; --j)
            std::swap (groups[(std::size_t) j - 1], groups[(std::size_t) j]);
}

bool RhythmController::swingsChanged() const noexcept
{
    // Compared as stored (a value that is not a number counts as changed every time, which
    // only re-sorts).
    auto changed = false;

    for (int i = 0; i < numGroups; ++i)
        changed |= swings[(std::size_t) i]->load (std::memory_order_relaxed) != sortedSwings[(std::size_t) i];

    return changed;
}

double RhythmController::quarterOf (int groupIndex, std::int64_t inBar, const MusicalTimeline& timeline) const noexcept
{
    const auto& grid = timeline.getGrid();
    return grid.start (inBar) + groups[(std::size_t) groupIndex].position * grid.length (inBar);
}

void RhythmController::placeCursor (std::int64_t fromSample, const MusicalTimeline& timeline, double fromQuarter) noexcept
{
    cursor = 0;

    // The groups passed over count as played in this bar (the run landed after them): a bar
    // walked again after its bar lines moved does not play them.
    const auto passed = [&] (double quarter) { return quarter < fromQuarter - BarGrid::lineSlack || timeline.sampleAt (quarter) < fromSample; };
    while (cursor < numGroups && passed (quarterOf (cursor, bar, timeline)))
        playedInBar |= 1u << groups[(std::size_t) cursor++].beat;
}

void RhythmController::restart (std::int64_t newBar, std::int64_t fromSample, const MusicalTimeline& timeline) noexcept
{
    bar = newBar;
    barsPlayed = 0;
    playedInBar = 0;
    decidedInBar = 0;
    legatoIntoBar.open = false;
    resumeFromPart.fill (0);

    for (auto& beat : beats)
        beat->restartCycle();

    sortBeats (numberOfBeats->load (std::memory_order_relaxed));
    placeCursor (fromSample, timeline);
    nextSampleKnown = false;
}

void RhythmController::rejoin (std::int64_t newBar, std::int64_t fromSample, const MusicalTimeline& timeline, bool countBars) noexcept
{
    // A jump moves on by one bar at most; the bound only keeps a wild value from running on.
    for (int guard = 0; countBars && bar < newBar && guard < 1024; ++guard)
        enterNextBar();

    // A row switched on right at a bar line plays across that line: it counts. Its places from
    // here on are its own again, also the one it was to log as not played while off.
    if (! countBars && bar < newBar && timeline.sampleAt (timeline.getGrid().start (newBar)) == fromSample)
        enterNextBar();
    placeWhileOff.reset();

    bar = newBar;
    playedInBar = 0;
    decidedInBar = 0;
    legatoIntoBar.open = false;
    resumeFromPart.fill (0);
    sortBeats (numberOfBeats->load (std::memory_order_relaxed));
    placeCursor (fromSample, timeline);
    nextSampleKnown = false;
}

void RhythmController::realign (std::int64_t fromSample, const MusicalTimeline& timeline) noexcept
{
    // A group a hair before the loop's end belongs to the pass the host left: the host never
    // played its sample, though the loop's start rounds to it.
    placeCursor (fromSample, timeline, timeline.getBlock().ppqPosition);

    for (int g = cursor; g < numGroups; ++g)
    {
        playedInBar &= ~(1u << groups[(std::size_t) g].beat);
        decidedInBar &= ~(1u << groups[(std::size_t) g].beat);
    }

    nextSampleKnown = false;
}

void RhythmController::regrid (std::int64_t fromBar, MidiController& midi) noexcept
{
    std::array<std::int8_t, PatternSize::numBeats> firstDropped {};
    midi.dropRowGroupsFrom (rhythmIndex, fromBar, bar, firstDropped);

    for (int b = 0; b < PatternSize::numBeats; ++b)
    {
        if (firstDropped[(std::size_t) b] >= 0)
        {
            playedInBar &= ~(1u << b);
            resumeFromPart[(std::size_t) b] = firstDropped[(std::size_t) b];
        }
    }

    // The bar is walked again from its first group: the ones played stay played.
    cursor = 0;
    nextSampleKnown = false;
}

void RhythmController::switchOff (const MusicalTimeline& timeline) noexcept
{
    // Its next place, as the row stood: logged when a block reaches it.
    placeWhileOff = cursor < numGroups ? Place { bar, groups[(std::size_t) cursor].position } : Place { bar + 1, groups[0].position };
    legatoIntoBar.open = false;
    logPlaceWhileOff (timeline);
}

void RhythmController::logPlaceWhileOff (const MusicalTimeline& timeline) noexcept
{
    // The log keeps this entry while the row is off (it decides nothing), so the row below
    // reads the row's last decision until this place and "not played" from it on.
    if (! placeWhileOff.has_value())
        return;

    const auto& grid = timeline.getGrid();
    const auto sample = timeline.sampleAt (grid.start (placeWhileOff->bar) + placeWhileOff->position * grid.length (placeWhileOff->bar));
    if (sample >= timeline.getBlock().endSample())
        return;

    decisions.beginBlock();
    decisions.add (sample, false);
    placeWhileOff.reset();
}

void RhythmController::enterNextBar() noexcept
{
    ++bar;
    ++barsPlayed;
    cursor = 0;
    playedInBar = 0;
    decidedInBar = 0;
    resumeFromPart.fill (0);

    for (auto& beat : beats)
        beat->advanceCycle();
}

bool RhythmController::barEnteredWhilePlayingBlock (const MusicalTimeline& timeline, MidiController& midi, std::uint32_t seed,
                                                    const Transposition& transposition, const Humanisation& humanisation,
                                                    const ConditionSources& conditions)
{
    const auto& block = timeline.getBlock();
    const auto end = block.endSample();
    auto enteredBar = false;

    // A new channel or note number: the notes still sounding on the old key end now, there,
    // and those waiting to start are dropped.
    const auto channel = getChannel();
    auto noteNumberChanged = false;

    if (const auto stored = midiNoteNumber->load (std::memory_order_relaxed); stored != noteNumberStored)
    {
        noteNumberStored = stored;
        const auto noteNumber = getNoteNumber();
        noteNumberChanged = noteNumber != noteNumberPlayed;
        noteNumberPlayed = noteNumber;
    }

    if (channelPlayed != 0 && (channel != channelPlayed || noteNumberChanged))
        midi.endRowNotes (rhythmIndex);
    channelPlayed = channel;

    // A swing moves its beat within the bar at once; a new number of beats per bar takes
    // effect at the next bar line.
    if (swingsChanged())
    {
        sortBeats (sortedNumberOfBeats);
        placeCursor (block.startSample, timeline);
        nextSampleKnown = false;
    }

    // Most blocks hold nothing of the row: one comparison.
    if (nextSampleKnown && nextSampleVersion == timeline.getMappingVersion() && nextSample >= end)
        return false;

    nextSampleKnown = false;
    auto nextBarLine = timeline.getGrid().start (bar + 1);
    DecisionLog::Reader rowAbove (rowAboveDecisions);

    // A block the row decides nothing in leaves its log as it was: every entry lies before the
    // block, so the row below reads the same last decision from it.
    decisions.beginBlock();

    for (int guard = 0; guard < maxGroupsPerBlock; ++guard)
    {
        if (cursor >= numGroups)
        {
            const auto barLine = timeline.sampleAt (nextBarLine);

            if (barLine >= end)
            {
                nextSample = barLine;
                nextSampleKnown = true;
                break;
            }

            enterNextBar();
            enteredBar = true;
            nextBarLine = timeline.getGrid().start (bar + 1);

            if (const auto stored = numberOfBeats->load (std::memory_order_relaxed); stored != sortedNumberOfBeats)
                sortBeats (stored);

            continue;
        }

        const auto quarter = quarterOf (cursor, bar, timeline);

        // A bar cut short (a host's bar line fell inside it): its groups from the next bar's
        // line on never play.
        if (quarter >= nextBarLine - BarGrid::lineSlack)
        {
            cursor = numGroups;
            continue;
        }

        const auto sample = timeline.sampleAt (quarter);

        if (sample >= end)
        {
            nextSample = sample;
            nextSampleKnown = true;
            break;
        }

        const auto beatIndex = groups[(std::size_t) cursor].beat;
        ++cursor;

        // A beat moved later by a new swing after it played waits for the next bar.
        if ((playedInBar >> beatIndex) & 1u)
            continue;

        playedInBar |= 1u << beatIndex;
        const auto plays = decide (beatIndex, sample, seed, conditions, rowAbove);
        playGroup ({ beatIndex, quarter, plays, transposition.at (sample), resumeFromPart[(std::size_t) beatIndex] }, timeline, midi, seed, humanisation);
        resumeFromPart[(std::size_t) beatIndex] = 0;
    }

    nextSampleVersion = timeline.getMappingVersion();
    return enteredBar;
}


double RhythmController::nextGroupQuarter (const MusicalTimeline& timeline) const noexcept
{
    return cursor < numGroups ? quarterOf (cursor, bar, timeline) : quarterOf (0, bar + 1, timeline);
}

double RhythmController::delayOfPlayedGroup (const Humanisation& humanisation, double step) const noexcept
{
    // The cursor has moved past the group being played.
    return PushPullWave::delayOf (humanisation, bar, groups[(std::size_t) cursor - 1].position, step);
}

double RhythmController::delayOfNextGroup (const Humanisation& humanisation, double step) const noexcept
{
    return cursor < numGroups ? PushPullWave::delayOf (humanisation, bar, groups[(std::size_t) cursor].position, step)
                              : PushPullWave::delayOf (humanisation, bar + 1, groups[0].position, step);
}

bool RhythmController::decide (int beatIndex, std::int64_t sample, std::uint32_t seed, const ConditionSources& conditions,
                               DecisionLog::Reader& rowAbove) noexcept
{
    const auto bit = 1u << beatIndex;

    if ((decidedInBar & bit) != 0)
        return (decidedToPlay & bit) != 0;

    const auto& beat = *beats[(std::size_t) beatIndex];

    // A beat that is off is not decided: it leaves the previous chain as it was, and the row
    // below sees its place as one that did not play.
    if (! beat.isOn())
    {
        decisions.add (sample, false);
        return false;
    }

    const auto condition = beat.getCondition();
    auto plays = true;

    if (condition != BeatCondition::always)
    {
        ConditionContext context;
        context.fill = conditions.fill.at (sample);
        context.firstBar = bar == conditions.firstBarOfRun;
        context.previousPlayed = previousPlayed;
        context.neighbourPlayed = rowAbove.playedAt (sample);
        plays = BeatConditions::holds (condition, context);
    }

    // Then the bar of its cycle, then its draw: one draw for the whole group, so a ratchet
    // sounds whole or not at all.
    const auto patternBar = juce::jlimit (0, PatternSize::numBars - 1, beat.getBarCounter());
    plays = plays && beat.isBarOn (patternBar) && BeatChance::sounds (beat.getProbability(), seed, rhythmIndex, beat.getBeatNumber(), barsPlayed);

    if (BeatConditions::joinsChain (condition))
        previousPlayed = plays;

    decisions.add (sample, plays);
    decidedInBar |= bit;
    decidedToPlay = plays ? (decidedToPlay | bit) : (decidedToPlay & ~bit);
    return plays;
}

void RhythmController::playGroup (const ReachedGroup& reached, const MusicalTimeline& timeline, MidiController& midi, std::uint32_t seed,
                                  const Humanisation& humanisation)
{
    const auto& beat = *beats[(std::size_t) reached.beatIndex];
    const auto barLength = timeline.getGrid().length (bar);

    GroupNotes notes;
    notes.row = rhythmIndex;
    notes.bar = bar;
    notes.beatIndex = reached.beatIndex;
    notes.channel = channelPlayed;
    notes.note = getNoteNumber() + reached.transposition;
    notes.quarter = reached.quarter;
    notes.step = barLength / static_cast<double> (sortedBeatsPerBar);   // in quarter notes

    // Held back by the push-pull wave, the whole group moves later by the same amount.
    notes.delay = humanisation.on ? delayOfPlayedGroup (humanisation, notes.step) : 0.0;

    // A note of the previous bar that lasts to the row's next beat ends here, wherever the
    // bar's meter put this beat.
    if (legatoIntoBar.open)
    {
        midi.endRowNote (rhythmIndex, legatoIntoBar.channel, legatoIntoBar.key, notes.quarter + notes.delay, notes.delay, notes.part (0));
        legatoIntoBar.open = false;
    }

    // A note transposed out of MIDI's range is not played (it does not wrap).
    if (notes.note < 0 || notes.note > 127)
        return;
    const auto endOfRowNote = [&] { midi.endRowNote (rhythmIndex, notes.channel, notes.note, notes.quarter + notes.delay, notes.delay, notes.part (0)); };

    // A beat that does not play (off, its condition or bar off, its draw lost) ends whatever
    // the row still sounds at its place.
    if (! reached.plays)
        return endOfRowNote();

    const auto repeats = beat.getRatchet();
    const auto ownLength = lengthPerBeat->load (std::memory_order_relaxed) >= 0.5f;
    notes.length = static_cast<double> (ownLength ? beat.getLength() : beatLength->load());

    // A beat's own length of a whole step lasts until the row's next beat, whatever the swings.
    const auto legato = ownLength && notes.length >= 1.0;
    notes.velocity = velocityOfGroup (beat, reached.beatIndex, timeline, seed, humanisation);

    // A velocity of 0 is a note-off to an instrument: the beat is silent and ends the row's note.
    if (notes.velocity <= 0)
        return endOfRowNote();

    notes.nextQuarter = repeats > 1 || notes.delay > 0.0 || legato ? nextGroupQuarter (timeline) : 0.0;
    notes.nextDelay = notes.delay > 0.0 ? delayOfNextGroup (humanisation, notes.step) : 0.0;

    if (repeats > 1)
        playRatchet (notes, repeats, reached.fromPart, midi);
    else if (legato)
        playLegatoNote (notes, midi);
    else
        playSingleNote (notes, beat, midi);
}

int RhythmController::velocityOfGroup (const Beat& beat, int beatIndex, const MusicalTimeline& timeline, std::uint32_t seed,
                                       const Humanisation& humanisation) const noexcept
{
    const auto patternBar = juce::jlimit (0, PatternSize::numBars - 1, beat.getBarCounter());
    const auto velocity = velocityOf (beat, patternBar);

    if (! humanisation.on)
        return velocity;

    HumanisedVelocity::Place place;
    place.seed = seed;
    place.row = rhythmIndex;
    place.beatNumber = beat.getBeatNumber();
    place.barsPlayed = barsPlayed;
    place.onCount = humanisation.emphasiseTheCount
                    && HumanisedVelocity::startsOnCount (beatIndex, sortedBeatsPerBar, timeline.getGrid().timeSignatureOf (bar));
    return HumanisedVelocity::of (humanisation, velocity, place);
}

GroupPart RhythmController::GroupNotes::part (int index) const noexcept
{
    return GroupPart { bar, static_cast<std::int8_t> (beatIndex), static_cast<std::int8_t> (index) };
}

double RhythmController::GroupNotes::heldBackOff (double on, double off) const noexcept
{
    const auto moved = off + delay;

    if (delay > 0.0 && off <= nextQuarter)
        return std::max (on + delay, std::min (moved, nextQuarter + nextDelay));

    return moved;
}

void RhythmController::GroupNotes::play (MidiController& midi, double on, double heldBackOffQuarter, int index) const noexcept
{
    midi.playNote (row, channel, note, velocity, on + delay, heldBackOffQuarter, delay, part (index));
}

void RhythmController::playLegatoNote (const GroupNotes& notes, MidiController& midi) noexcept
{
    // The row's next beat in the next bar lies where that bar's meter and layout put it,
    // which may change at its line (a new meter, beats per bar or swing): the note lasts
    // until the row reaches that beat. A stop, a jump or the row switched off ends it
    // before; the far end only bounds it should none of them come.
    if (cursor >= numGroups)
    {
        constexpr double farEnd = 1024.0;   // quarter notes
        legatoIntoBar = { true, notes.channel, notes.note };
        notes.play (midi, notes.quarter, notes.nextQuarter + farEnd + notes.delay, 0);
        return;
    }

    notes.play (midi, notes.quarter, notes.heldBackOff (notes.quarter, notes.nextQuarter), 0);
}

void RhythmController::playSingleNote (const GroupNotes& notes, const Beat& beat, MidiController& midi) const noexcept
{
    // The end moves by the whole swing of a step while the start moves by an eighth of
    // it, so swing lengthens the note by 7/8 of its shift. A swung length at or below 0
    // asks for none (the shortest note); a note that reaches the row's next beat ends
    // there, when the row asks for that beat.
    const auto swing = static_cast<double> (beat.getSwing());
    const auto toEnd = notes.step * notes.length + (std::isfinite (swing) ? swing : 0.0) * notes.step * 0.875;
    const auto off = notes.quarter + (toEnd > 0.0 ? toEnd : 0.0);

    notes.play (midi, notes.quarter, notes.heldBackOff (notes.quarter, off), 0);
}

void RhythmController::playRatchet (const GroupNotes& notes, int repeats, int fromPart, MidiController& midi) const noexcept
{
    // The step cut into equal parts, each starting one note of the length divided by the
    // count, none sounding past the next part or past the row's next beat (a swung group
    // would otherwise cut that beat's note), none starting there. The next beat of the same
    // bar bounds the group here; one in the next bar, whose meter may change, ends it when
    // the row reaches it (the output drops the parts from there on).
    const auto part = notes.step / static_cast<double> (repeats);
    const auto noteLength = part * juce::jlimit (0.0, 1.0, notes.length);
    const auto groupEnd = cursor < numGroups ? std::min (notes.quarter + notes.step, notes.nextQuarter) : notes.quarter + notes.step;

    for (int j = fromPart; j < repeats; ++j)
    {
        const auto on = notes.quarter + part * static_cast<double> (j);

        // A part that would start at the row's next beat (a swung group) belongs to no one;
        // one within the rounding of doubles of it is at it.
        if (j > 0 && on >= groupEnd - BarGrid::lineSlack)
            break;

        const auto off = std::max (on, std::min ({ on + noteLength, on + part, groupEnd }));
        notes.play (midi, on, notes.heldBackOff (on, off), j);
    }
}
