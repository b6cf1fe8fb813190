#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One of the tabs at the left edge of the row area: its name written upwards, filled pink
// while its view is shown. The tabs form a radio group; the tab strip decides what a click
// shows.
class TabButton : public juce::ToggleButton
{
public:
    explicit TabButton (const juce::String& name);

    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

    // A tab's face in `area`: pink with plum text while lit, plum (darker while hovered) with
    // pink text otherwise, the text written upwards. Other switches of the strip share it.
    static void paintFace (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool lit, bool hovered);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabButton)
};
