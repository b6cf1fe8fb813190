#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours. Partial transparency is never baked into a colour: paint code sets
// the colour and then an opacity on the graphics context.
namespace Palette
{
    inline const juce::Colour plum { 0xff5c3959 };
    inline const juce::Colour pink { 0xfff76684 };
    inline const juce::Colour rose { 0xffb0485e };

    constexpr float menuPlateOpacity = 0.44f;
}
