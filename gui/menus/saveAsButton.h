#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "save as..." button of the menu bar; its owner sets what a click does (onClick).
class saveAsButton : public juce::Button
{
public:
    saveAsButton();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (saveAsButton)
};
