#pragma once

#include <juce_graphics/juce_graphics.h>

// The two wordmarks of the editor header, built as filled outlines so that they look the
// same whatever fonts are installed. Both are built from constants on every call.
namespace Wordmarks
{
    // "OSTINAL" in square monoline capitals, filling the box x 49.11-228.07, y 21.68-49.05.
    juce::Path product();

    // "Kelderwickor" in slanted, connected script, filling the box x 802-955, y 21-46.3.
    juce::Path maker();
}
