#pragma once

#include <juce_graphics/juce_graphics.h>

// The caption and header words of the rows' artwork, as filled outlines rather than text, so
// they look the same whatever fonts are installed. Built once, on the message thread, at
// first use; tools/rowCaptions prints the outline data.
namespace RowCaptions
{
    const juce::Path& beatsPerBar();
    const juce::Path& repeatOver();
    const juce::Path& repeatOverShadow();
    const juce::Path& barStripHeaderWords();
} // namespace RowCaptions
