#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours (ARGB). Partial transparency is never baked into a colour: paint code
// sets the colour and then an opacity on the graphics context.
namespace Palette
{
    inline const juce::Colour plum{ 0xff5c3959 };
    inline const juce::Colour pink{ 0xfff76684 };
    inline const juce::Colour rose{ 0xffb0485e };
    inline const juce::Colour shadow{ 0xff000000 };
    inline const juce::Colour onFill{ 0xffe8607c };
    inline const juce::Colour onRing{ 0xffb94c63 };
    inline const juce::Colour lightGrey{ 0xffc4c4c4 };
    inline const juce::Colour darkPlum{ 0xff533350 };
    inline const juce::Colour mauve{ 0xff8a7188 };
    inline const juce::Colour deepPlum{ 0xff362134 };

    constexpr float shadowOpacity = 0.25f;
    constexpr float menuPlateOpacity = 0.44f;
}
