#pragma once

#include "gui/controls/PaletteLabelLook.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The number in a captioned selector: a label edited by typing that also follows its
// parameter. Parameter changes may arrive on any thread (the audio thread under automation,
// the host's thread during a restore); the text changes on the message thread only. A change
// from another thread only stores the value and raises a flag, which a timer on the message
// thread picks up, so the audio thread neither locks nor allocates here (posting a message
// would do both). The listener registration ends with the label.
class selectorLabel : public juce::Label,
                      private juce::AudioProcessorValueTreeState::Listener,
                      private juce::Timer
{
public:
    selectorLabel (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    ~selectorLabel() override;

    // A typed entry as a number from 1 to 32: the leading number of the text (none reads as
    // 0); 0, negatives and NaN give 1, anything above 32 gives 32.
    static float parseEntry (const juce::String& text);

    // Shows a value as decimal text (4 as "4", 4.5 as "4.5") without telling the listeners.
    void showValue (float value);

protected:
    juce::AudioProcessorValueTreeState& state;
    const juce::String parameterId;

private:
    void parameterChanged (const juce::String&, float newValue) override;
    void timerCallback() override;

    // The text has changed because the parameter did: listeners hear of it (the row lays
    // out its beats again).
    void showFollowedValue (float value);

    juce::SharedResourcePointer<PaletteLabelLook> look;
    std::atomic<float> latestValue{0.0f};
    std::atomic<bool> changedElsewhere{false};

    static constexpr int handOverIntervalMs = 50;
};
