#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An invisible hit area: a button that draws nothing, so the artwork below it shows. Its
// user connects the click (the bar strips use one as their close bar).
class blankButton : public juce::Button
{
public:
    explicit blankButton (const juce::String& name);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
