#pragma once

#include "gui/EditorFeed.h"
#include "gui/controls/PaletteLabelLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The preset-name display of the menu bar. It shows the name when it is made and again after
// every replacement of the whole state or undo or redo (the only ways the name changes).
class displayBar : public juce::Component
{
public:
    displayBar (EditorFeed& feed, std::function<juce::String()> presetName);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void showName();

    std::function<juce::String()> presetName;
    juce::SharedResourcePointer<PaletteLabelLook> look;
    juce::Label nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (displayBar)
};
