#pragma once

#include "MidiEvents.h"
#include "ScriptedPlayHead.h"
#include "app/OstinalPlugin.h"

#include <functional>
#include <memory>
#include <vector>

// The plug-in driven block by block with a scripted, steadily advancing transport.
class TestProcessor
{
public:
    explicit TestProcessor (double sampleRate = 48000.0, int blockSize = 512);

    // Sets a parameter's live value directly, as the editor does.
    void set (const juce::String& id, float value);
    float get (const juce::String& id) const;

    // Plays blocks of blockSize samples from quarter note `startPpq`; the transport advances
    // by the block's length in quarter notes. `beforeBlock` may change anything per block.
    std::vector<MidiEvent> play (long long numBlocks, double startPpq = 0.0,
                                 const std::function<void (long long block)>& beforeBlock = {});

    // Runs one block with the transport given (or none) and the incoming MIDI given (or none),
    // and returns its events.
    std::vector<MidiEvent> block (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                  int numSamples, long long blockNumber = 0, const juce::MidiBuffer& input = {});

    double quartersPerBlock() const { return blockSize / (sampleRate / (bpm / 60.0)); }

    double sampleRate;
    int blockSize;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    std::unique_ptr<OstinalPlugin> processor;
    ScriptedPlayHead playHead;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};
