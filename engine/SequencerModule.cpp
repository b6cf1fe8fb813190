#include "SequencerModule.h"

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

void SequencerModule::passParameterTree (std::shared_ptr<juce::AudioProcessorValueTreeState> tree)
{
    auto humanisation = std::make_shared<HumanisationFunction>();
    auto pushPull = std::make_shared<PushPullSwing>();
    auto traditional = std::make_shared<TraditionalSwing>();

    humanisation->ready = pushPull->ready = traditional->ready = true;
    humanisation->passParameterTree (tree);
    pushPull->passParameterTree (tree);
    traditional->passParameterTree (tree);

    for (auto& row : rhythms)
    {
        row->passSharedObjects (traditional, pushPull, humanisation);
        row->passParameterTree (tree);
    }

    midiController->passParameterTree (tree);
}

void SequencerModule::initialise (float sampleRate, int samplesPerBlock)
{
    // Truncation toward zero; rates beyond an int's range (never seen from a host) count as none.
    const auto rate = sampleRate > 0.0f && sampleRate < 2.0e9f ? static_cast<int> (sampleRate) : 0;
    midiController->initialise (rate, samplesPerBlock);

    for (auto& row : rhythms)
        row->initialise();
}
