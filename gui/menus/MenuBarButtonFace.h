#pragma once

#include <juce_graphics/juce_graphics.h>

// The face shared by the two menu-bar buttons: a pink plate with a plum caption centred
// horizontally on the 116 x 22 button, its baseline at `baseline`. The face is the same in
// every button state.
void paintMenuBarButtonFace (juce::Graphics& g, const juce::String& caption, float baseline);
