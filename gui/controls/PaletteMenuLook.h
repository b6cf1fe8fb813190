#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the editor's pop-up menus: plum plates, pink text, rose for the highlighted item.
class PaletteMenuLook : public juce::LookAndFeel_V4
{
public:
    PaletteMenuLook();
};
