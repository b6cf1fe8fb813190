#pragma once

#include "render/RenderedPattern.h"

// A text picture of a render for a terminal: one line per track, one character per grid
// cell ('x' a note starts in the cell, '-' a note is sounding as the cell begins, '.' silence),
// bars between '|'. Long renders show their first bars only.
struct PianoRoll
{
    static constexpr int maxBarsShown = 8;
    static constexpr int maxCellsPerLine = 64;

    static juce::String draw (const RenderedPattern& pattern);
};
