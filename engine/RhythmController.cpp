#include "RhythmController.h"

#include "ParameterIds.h"

#include <cmath>

namespace
{
    // Brings a swung position into [0, 1). A single add or subtract covers every position
    // a swing of -1..1 can reach; anything further (a note end of exactly 2, or a value
    // rounded onto 1.0) is wrapped fully, so every queued position is reachable by a window.
    float wrapToBar (float x) noexcept
    {
        if (x < 0.0f)
            x += 1.0f;

        if (x >= 1.0f)
            x -= 1.0f;

        if (! (x >= 0.0f && x < 1.0f))
        {
            x -= std::floor (x);

            if (! (x >= 0.0f && x < 1.0f))
                x = 0.0f;
        }

        return x;
    }

    bool isSwitchedOn (const std::atomic<float>* value) noexcept
    {
        return value->load() != 0.0f;
    }
}

RhythmController::RhythmController (int index)
    : rhythmIndex (index)
{
    beats.reserve (ParameterIds::numBeats);

    for (int b = 1; b <= ParameterIds::numBeats; ++b)
    {
        auto beat = std::make_unique<Beat>();
        beat->rhythmIndex = index;
        beat->beatNumber = b;
        beats.push_back (std::move (beat));
    }
}

void RhythmController::bind (const LiveValues& values)
{
    for (auto& beat : beats)
        beat->bind (values);

    rhythmOnOff = values.find (ParameterIds::rhythmOnOff (rhythmIndex));
    numberOfBeats = values.find (ParameterIds::selectedNumberOfBeats (rhythmIndex));
    rowBarsToRepeatOver = values.find (ParameterIds::rowBarsToRepeatOver (rhythmIndex));
    midiNoteNumber = values.find (ParameterIds::midiNoteNumber (rhythmIndex));
    beatLength = values.find (ParameterIds::beatLength (rhythmIndex));
}

void RhythmController::passSharedObjects (std::shared_ptr<TraditionalSwing> traditional,
                                          std::shared_ptr<PushPullSwing> pushPull,
                                          std::shared_ptr<HumanisationFunction> humanisationFunction)
{
    traditionalSwing = std::move (traditional);
    pushPullSwing = std::move (pushPull);
    humanisation = std::move (humanisationFunction);
}

float RhythmController::getBeatsPerBar() const noexcept
{
    const auto n = numberOfBeats->load();
    return n >= 1.0f ? juce::jmin (n, static_cast<float> (ParameterIds::numBeats)) : 1.0f;
}

int RhythmController::getNumScheduledBeats() const noexcept
{
    // ceil without a library call: beats per bar lies within 1 to 32.
    const auto n = getBeatsPerBar();
    const auto whole = static_cast<int> (n);
    return static_cast<float> (whole) < n ? whole + 1 : whole;
}

void RhythmController::initialise()
{
    const auto note = (36 + rhythmIndex) & 0x7f;
    noteOn = juce::MidiMessage (0x90, note, 95);
    noteOff = juce::MidiMessage (0x80, note, 0);

    for (auto& beat : beats)
    {
        beat->barCounter = 0;
        beat->lastPartQueued = -1;
    }

    barsPlayed = 0;
    updatePositions();
}

void RhythmController::updatePositions()
{
    const auto step = 1.0f / getBeatsPerBar();
    const auto length = beatLength->load();
    const auto count = getNumScheduledBeats();

    for (int i = 0; i < count; ++i)
        updatePosition (*beats[(size_t) i], i, step, length);
}

void RhythmController::updatePosition (Beat& beat, int i, float step, float length) noexcept
{
    beat.length = length;
    beat.start = step * static_cast<float> (i);
    beat.end = step * static_cast<float> (i) + step * length;
    beat.step = step;
}

void RhythmController::applyNoteNumber()
{
    const auto value = midiNoteNumber->load();

    if (! (std::abs (value) < 65536.0f))
        return;

    const auto k = static_cast<int> (value);  // truncation toward zero
    noteOn.setNoteNumber (k);
    noteOff.setNoteNumber (k);
}

void RhythmController::advanceBarCounters()
{
    ++barsPlayed;

    for (auto& beat : beats)
    {
        beat->barCounter += 1;

        if (! (static_cast<float> (beat->barCounter) < beat->barsToRepeatOver->load()))
            beat->barCounter = 0;
    }
}

void RhythmController::scheduleBlock (bool newBar)
{
    applyNoteNumber();

    if (newBar)
        advanceBarCounters();

    const auto seedOfBlock = seed->load (std::memory_order_relaxed);

    // Positions are brought up to date beat by beat just before each beat is scheduled; a
    // beat's scheduling reads only its own position, so this equals updating them all first.
    const auto step = 1.0f / getBeatsPerBar();
    const auto length = beatLength->load();
    const auto count = getNumScheduledBeats();

    for (int i = 0; i < count; ++i)
    {
        auto& beat = *beats[(size_t) i];
        updatePosition (beat, i, step, length);
        scheduleBeat (beat, seedOfBlock);
    }
}

int RhythmController::ratchetOf (const Beat& beat) noexcept
{
    const auto value = beat.ratchet->load();
    return value >= 1.0f ? static_cast<int> (juce::jmin (value, 8.0f) + 0.5f) : 1;
}

int RhythmController::patternBarOf (const Beat& beat, int barOffset) const noexcept
{
    auto bar = beat.barCounter;

    if (barOffset > 0)
    {
        // The next bar's counter, as the next bar crossing will set it.
        bar = beat.barCounter + 1;

        if (! (static_cast<float> (bar) < beat.barsToRepeatOver->load()))
            bar = 0;
    }
    else if (barOffset < 0)
    {
        // The previous bar's counter: a counter returns to 0 once it reaches the cycle value,
        // so a cycle lasts that value rounded up.
        const auto cycle = juce::jlimit (1, ParameterIds::numBars, static_cast<int> (std::ceil (beat.barsToRepeatOver->load())));
        bar = beat.barCounter > 0 ? beat.barCounter - 1 : cycle - 1;
    }

    return juce::jlimit (0, ParameterIds::numBars - 1, bar);
}

void RhythmController::scheduleBeat (Beat& beat, std::uint32_t seedOfBlock)
{
    // The swung end and the bar lookup are computed only where they are used; neither has
    // side effects, so the order below gives the same notes as computing everything first.
    const auto swing = beat.swing->load();
    const auto s = wrapToBar (beat.start + beat.step * swing * 0.125f);

    if (! isSwitchedOn (beat.beatOnOff))
    {
        midi->addMidiMessage (noteOff, static_cast<double> (s));
        return;
    }

    if (const auto repeats = ratchetOf (beat); repeats > 1)
    {
        scheduleRatchet (beat, s, repeats, seedOfBlock);
        return;
    }

    // An unratcheted beat: its silent bars queue their note-off in every block, as they
    // always did, so that patterns without ratchets play exactly as before.
    playHit (beat, { s, wrapToBar (beat.end + swing * beat.step), false, -1 }, true, seedOfBlock);
}

void RhythmController::scheduleRatchet (Beat& beat, float swungStart, int repeats, std::uint32_t seedOfBlock)
{
    // The step is cut into equal parts, each starting one note of the row's note length
    // divided by the count. Swing moves the whole group with the beat's start. A note ends
    // no later than the next part starts, so a note-on never meets its own group's note
    // still sounding; the notes of one bar's group that fall past the bar line are that
    // group's, not the next bar's.
    const auto part = beat.step / static_cast<float> (repeats);
    const auto noteLength = part * juce::jlimit (0.0f, 1.0f, beat.length);

    if (! mayStartInWindow (swungStart, swungStart + part * static_cast<float> (repeats - 1)))
        return;

    for (int j = 0; j < repeats; ++j)
    {
        const auto offset = part * static_cast<float> (j);
        const auto unwrappedOn = swungStart + offset;
        const auto on = wrapToBar (unwrappedOn);

        // Only the part that starts in this block is scheduled; a silent part queues its
        // note-off then too, which is when it falls due.
        if (! midi->checkLocation (static_cast<double> (on)))
            continue;

        const auto unwrappedOff = juce::jmin (unwrappedOn + noteLength, swungStart + part * static_cast<float> (j + 1));
        playHit (beat, { on, wrapToBar (unwrappedOff), unwrappedOn >= 1.0f, j }, false, seedOfBlock);
    }
}

bool RhythmController::mayStartInWindow (float first, float last) const noexcept
{
    if (window == nullptr)
        return true;

    // In bars, with a margin far wider than any rounding, so that only groups that certainly
    // miss the window are passed over; each part is still tested exactly by the scheduler.
    constexpr double margin = 1.0e-4;
    const auto barLength = static_cast<double> (window->getBarLength());
    const auto start = static_cast<double> (window->getWindowStart()) / barLength - margin;
    const auto end = static_cast<double> (window->getWindowEnd()) / barLength + margin;
    const auto wrappedEnd = window->isWrapped() ? static_cast<double> (window->getWrappedEnd()) / barLength + margin : -1.0;

    const auto overlaps = [&] (double a, double b) { return (a < end && b >= start) || a < wrappedEnd; };

    // The group runs from `first` (within the bar) to `last`, which may lie past the bar line.
    const auto a = static_cast<double> (first), b = static_cast<double> (last);
    return b < 1.0 ? overlaps (a, b) : overlaps (a, 1.0) || overlaps (0.0, b - 1.0);
}

void RhythmController::playHit (Beat& beat, const Hit& hit, bool silentNoteOffEveryBlock, std::uint32_t seedOfBlock)
{
    // A start before the window is the next bar's occurrence, with its pattern.
    auto barOffset = midi->getBarNumber (hit.on) ? 1 : 0;

    if (hit.startedBefore)
        --barOffset;

    const auto bar = barsPlayed + barOffset;

    // The rest of a group that began before the transport started: nothing to play or end.
    if (bar < 0)
        return;

    const auto patternBar = patternBarOf (beat, barOffset);

    if (! isSwitchedOn (beat.barOnOff[(size_t) patternBar])
        || ! BeatChance::sounds (beat.probability->load(), seedOfBlock, rhythmIndex, beat.beatNumber, bar))
    {
        if (silentNoteOffEveryBlock || midi->checkLocation (static_cast<double> (hit.on)))
            midi->addMidiMessage (noteOff, static_cast<double> (hit.on));

        return;
    }

    if (! midi->checkLocation (static_cast<double> (hit.on)))
        return;

    // Each part of a group is queued once: the single-precision windows of two consecutive
    // blocks can overlap by a rounding step, and a part inside the overlap would otherwise
    // start again while it sounds.
    if (hit.part >= 0)
    {
        const auto key = bar * 8 + hit.part;

        if (key == beat.lastPartQueued)
            return;

        beat.lastPartQueued = key;
    }

    // The float product rounded as the framework does (halves to even), clamped to a byte.
    const auto product = beat.barVelocity[(size_t) patternBar]->load() * beat.velocity->load();
    auto v = std::isfinite (product) ? juce::roundToInt (juce::jlimit (0.0f, 2.0f, product) * 127.0f) : 0;

    if (! isSwitchedOn (beat.beatOnOff))
        v = 0;

    noteOn = juce::MidiMessage (noteOn.getRawData()[0], noteOn.getRawData()[1], juce::jlimit (0, 127, v));

    midi->addMidiMessage (noteOn, static_cast<double> (hit.on));
    midi->addMidiMessage (noteOff, static_cast<double> (hit.off));
}
