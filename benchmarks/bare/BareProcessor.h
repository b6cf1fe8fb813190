#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Each plug-in target names its build; the benchmarks compile the bare processor by this name.
#ifndef OSTINAL_BARE_NAME
 #define OSTINAL_BARE_NAME "Ostinal Bare"
#endif

// The framework's plain processor holding the plug-in's parameter layout and nothing else
// (no sequencer, no state set-up beyond the framework's usual one, no editor): the reference
// that loading Ostinal is measured against. Built with OSTINAL_BARE_PARAMETERS_ONLY, it holds
// the same parameters as plain framework parameters, without a parameter state, and stores
// nothing: the floor below which no plug-in with these parameters loads.
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor();

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    const juce::String getName() const override { return OSTINAL_BARE_NAME; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "default"; }
    void changeProgramName (int, const juce::String&) override {}

    // The framework's usual state of a plain plug-in: the parameter state as XML.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
   #if ! OSTINAL_BARE_PARAMETERS_ONLY
    juce::AudioProcessorValueTreeState parameterTree;
   #endif
};
