#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the editor's plum labels on pink (the typed selector numbers, the note name, the
// preset name): plum text, also while typed in, with a pink outline, pink selection and a plum
// caret while edited. One shared instance, kept alive by each holder's SharedResourcePointer;
// a holder that is itself the label clears its look before the pointer lets go of it.
class PaletteLabelLook : public juce::LookAndFeel_V4
{
public:
    PaletteLabelLook();
};
