/*
 * Draws plate and caption in fixed pixel coordinates, so a button using it has to be laid out 116
 * wide.
 */
#include "MenuBarButtonFace.h"

#include "gui/controls/Palette.h"

namespace
{
    constexpr float buttonWidth = 116.0f;

    // A font height of 14 gives the default sans-serif an em of about 12 px.
    constexpr float captionFontHeight = 14.0f;
}

void paintMenuBarButtonFace (juce::Graphics& g, const juce::String& caption, float baseline)
{
    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (juce::Rectangle<float>::leftTopRightBottom (0.0f, 0.12f, buttonWidth, 22.11f), 1.63f);

    const juce::Font font (captionFontHeight);
    juce::GlyphArrangement glyphs;
    // Half the leftover width goes to the left of the text: a caption 36 wide starts at x = 40.
    glyphs.addLineOfText (font, caption, (buttonWidth - font.getStringWidthFloat (caption)) * 0.5f, baseline);

    g.setColour (Palette::plum);
    g.setOpacity (1.0f);
    glyphs.draw (g);
}
