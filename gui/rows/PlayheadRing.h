#pragma once

#include <juce_graphics/juce_graphics.h>

// The playhead's mark on a beat or bar pad: a light ring over the pad's outer rim, leaving the
// face (on/off, velocity, swing, chance) as it is, so it reads at a glance in every view.
void paintPlayheadRing (juce::Graphics& g, juce::Rectangle<int> padBounds);
