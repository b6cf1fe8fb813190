#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "save as..." button of the menu bar. It does no file work: a click stamps "save"
// into its component ID, and the processor, its listener, carries the action out.
class saveAsButton : public juce::Button
{
public:
    saveAsButton();

    void paint (juce::Graphics& g) override;
    void resized() override;
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys&) override;
    void paintButton (juce::Graphics&, bool, bool) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (saveAsButton)
};
