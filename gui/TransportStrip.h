#pragma once

#include "engine/transport/FreeClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The standalone app's transport, below the rows: a play/stop button, the tempo (20 to 300
// BPM) and the time signature ("7/8"), both typed into their boxes. It drives the free clock,
// which the app plays by; it shows the clock's own values, so a restored state shows too.
// Message thread only.
class TransportStrip : public juce::Component,
                       private juce::Timer
{
public:
    explicit TransportStrip (FreeClock& clock);

    static constexpr int height = 32;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows the clock's current values (except in a box being typed into).
    void refresh();

    juce::TextButton playButton;
    juce::Label tempoBox, meterBox;

private:
    void timerCallback() override { refresh(); }
    void tempoTyped();
    void meterTyped();

    FreeClock& clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportStrip)
};
