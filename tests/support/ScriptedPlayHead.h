#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A play head whose answer the test sets before each block. An empty position means the
// host supplies none for that block.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    // A playing transport at the given tempo, time signature and quarter-note position, with
    // the bar start the host would report for a constant time signature.
    static PositionInfo playing (double ppq, double bpm = 120.0, int numerator = 4, int denominator = 4);

    juce::Optional<PositionInfo> position;
};
