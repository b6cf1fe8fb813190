#pragma once

#include "padButton.h"

// One beat of a rhythm row. A click toggles the beat; Shift-click sets its velocity by height,
// Ctrl-click its swing by horizontal position; an Alt-click is left to the row, which opens the
// beat's bar strip. The component name is the beat number, which the row reads.
class BeatButton : public padButton
{
public:
    BeatButton (std::shared_ptr<juce::AudioProcessorValueTreeState> state, int rhythmIndex, int beatNumber);

    // Shift wins over Alt, Alt over Ctrl; the Command key is not tested.
    void click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition) override;

    // The swing a Ctrl-click at x sets: -1 at the left inset, 0 in the middle, +1 at the right.
    static std::optional<float> swingAt (int x, int width);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::atomic<float>* const swingValue;
};
