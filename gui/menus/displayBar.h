#pragma once

#include "gui/controls/PaletteLabelLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The preset-name display of the menu bar. It asks for the name at every paint.
class displayBar : public juce::Component,
                   public juce::Label::Listener
{
public:
    explicit displayBar (std::function<juce::String()> presetName);
    ~displayBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void labelTextChanged (juce::Label*) override;

private:
    std::function<juce::String()> presetName;
    juce::SharedResourcePointer<PaletteLabelLook> look;
    juce::Label nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (displayBar)
};
