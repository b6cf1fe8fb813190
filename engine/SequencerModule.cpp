#include "SequencerModule.h"

#include <cmath>

SequencerModule::SequencerModule()
{
    for (int r = 0; r < numRhythms; ++r)
        rhythms.push_back (std::make_shared<RhythmController> (r));

    auto scheduler = std::make_shared<MidiController>();
    midiController = scheduler;

    for (auto& row : rhythms)
    {
        row->midi = scheduler;
        row->window = scheduler;
        row->seed = seed;
    }
}

void SequencerModule::bind (const LiveValues& values)
{
    auto humanisation = std::make_shared<HumanisationFunction>();
    auto pushPull = std::make_shared<PushPullSwing>();
    auto traditional = std::make_shared<TraditionalSwing>();

    humanisation->ready = pushPull->ready = traditional->ready = true;
    humanisation->bind (values);
    pushPull->bind (values);

    for (auto& row : rhythms)
    {
        row->passSharedObjects (traditional, pushPull, humanisation);
        row->bind (values);
    }
}

void SequencerModule::initialise (float rateToUse, int blockSizeToUse)
{
    // Truncation toward zero; rates beyond an int's range (never seen from a host) count as none.
    const auto rate = rateToUse > 0.0f && rateToUse < 2.0e9f ? static_cast<int> (rateToUse) : 0;
    midiController->initialise (rate, blockSizeToUse);

    for (auto& row : rhythms)
        row->initialise();
}

void SequencerModule::prepare (double newSampleRate, int newSamplesPerBlock)
{
    sampleRate = newSampleRate;
    samplesPerBlock = newSamplesPerBlock;
    initialise (static_cast<float> (sampleRate), samplesPerBlock);
}

void SequencerModule::playBlock (const Transport& transport, int numSamples, juce::MidiBuffer& midiMessages)
{
    const auto& scheduler = midiController;

    // Not prepared yet, or prepared with an unusable rate: nothing can be timed.
    if (! transport.isPlaying || ! (sampleRate > 0.0))
    {
        if (wasPlaying)
            scheduler->releasePendingNotes (midiMessages);

        initialise (static_cast<float> (sampleRate), samplesPerBlock);
        publishPlayhead (transport, wasPlaying);
        wasPlaying = false;
        return;
    }

    // A loop or a locate: nothing sounding may hang across it, and queued positions of the
    // old place must not fire at the new one.
    if (wasPlaying && transport.jumped)
        scheduler->followJump (midiMessages);

    const auto starting = ! wasPlaying;
    wasPlaying = true;
    const auto newBar = scheduler->calculatePPQ (transport, numSamples);

    for (auto& row : rhythms)
        if (row->isOn())
            row->scheduleBlock (newBar);

    scheduler->applyMidiMessages (midiMessages);
    publishPlayhead (transport, newBar || starting);
}

void SequencerModule::publishPlayhead (const Transport& transport, bool barsChanged) noexcept
{
    const auto playing = transport.isPlaying && sampleRate > 0.0;
    const auto barFraction = (transport.ppqPosition - transport.ppqBarStart) / (transport.numerator * 4.0 / transport.denominator);

    for (int r = 0; r < numRhythms; ++r)
    {
        const auto& row = *rhythms[(size_t) r];
        auto beat = -1;

        if (playing && row.isOn())
            beat = juce::jlimit (0, row.getNumScheduledBeats() - 1,
                                 static_cast<int> (std::floor (barFraction * row.getBeatsPerBar())));

        playhead.setCurrentBeat (r, beat);

        // Bar counters change only at bar crossings and when playback starts or stops.
        if (barsChanged)
            for (int b = 0; b < PlayheadState::numBeats; ++b)
                playhead.setCurrentBar (r, b, row.beats[(size_t) b]->barCounter);
    }
}
