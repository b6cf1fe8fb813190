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

void RhythmController::passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree)
{
    parameterTree = tree;

    for (auto& beat : beats)
        beat->passParameterTree (tree);

    rhythmOnOff = tree->getRawParameterValue (ParameterIds::rhythmOnOff (rhythmIndex));
    numberOfBeats = tree->getRawParameterValue (ParameterIds::selectedNumberOfBeats (rhythmIndex));
    rowBarsToRepeatOver = tree->getRawParameterValue (ParameterIds::rowBarsToRepeatOver (rhythmIndex));
    midiNoteNumber = tree->getRawParameterValue (ParameterIds::midiNoteNumber (rhythmIndex));
    beatLength = tree->getRawParameterValue (ParameterIds::beatLength (rhythmIndex));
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
        beat->barCounter = 0;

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

    // Positions are brought up to date beat by beat just before each beat is scheduled; a
    // beat's scheduling reads only its own position, so this equals updating them all first.
    const auto step = 1.0f / getBeatsPerBar();
    const auto length = beatLength->load();
    const auto count = getNumScheduledBeats();

    for (int i = 0; i < count; ++i)
    {
        auto& beat = *beats[(size_t) i];
        updatePosition (beat, i, step, length);
        scheduleBeat (beat);
    }
}

void RhythmController::scheduleBeat (Beat& beat)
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

    auto patternBar = beat.barCounter;

    if (midi->getBarNumber (s))
    {
        // The start lies before the window: it is the next bar's occurrence, with its pattern.
        patternBar = beat.barCounter + 1;

        if (! (static_cast<float> (patternBar) < beat.barsToRepeatOver->load()))
            patternBar = 0;
    }

    patternBar = juce::jlimit (0, ParameterIds::numBars - 1, patternBar);

    if (! isSwitchedOn (beat.barOnOff[(size_t) patternBar]))
    {
        midi->addMidiMessage (noteOff, static_cast<double> (s));
        return;
    }

    if (! midi->checkLocation (static_cast<double> (s)))
        return;

    const auto e = wrapToBar (beat.end + swing * beat.step);

    // The float product rounded as the framework does (halves to even), clamped to a byte.
    const auto product = beat.barVelocity[(size_t) patternBar]->load() * beat.velocity->load();
    auto v = std::isfinite (product) ? juce::roundToInt (juce::jlimit (0.0f, 2.0f, product) * 127.0f) : 0;

    if (! isSwitchedOn (beat.beatOnOff))
        v = 0;

    noteOn = juce::MidiMessage (noteOn.getRawData()[0], noteOn.getRawData()[1], juce::jlimit (0, 127, v));

    midi->addMidiMessage (noteOn, static_cast<double> (s));
    midi->addMidiMessage (noteOff, static_cast<double> (e));
}
