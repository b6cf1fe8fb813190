#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A pink scroll thumb that is built and sized by mainFrame but never added to the tree, so it
// is never seen (nothing in the editor scrolls): it reads no parameter and handles no mouse
// input.
class scrollBar : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_LEAK_DETECTOR (scrollBar)
};
