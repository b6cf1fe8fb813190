#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The round on/off switch of a row. A click toggles it; the row's attachment keeps its
// toggle state equal to RhythmOnOff{r}. A right-click calls onPopupMenu and never toggles.
class OnOffButton : public juce::ToggleButton
{
public:
    explicit OnOffButton (std::shared_ptr<juce::AudioProcessorValueTreeState> state);

    void mouseDown (const juce::MouseEvent&) override;
    std::function<void()> onPopupMenu;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
