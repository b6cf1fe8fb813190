/*
 * Paints the two-box selector picture and holds the number label over its upper box. The painting
 * is a static function that takes the caption as a path, so a second selector can share it without
 * being a beatsPerBar.
 */
#include "beatsPerBar.h"

#include "RowCaptions.h"
#include "gui/controls/Palette.h"

namespace
{
    constexpr float boxCorner = 10.17f;

    // A box with either its top or its bottom corners rounded.
    void fillBox (juce::Graphics& g, juce::Rectangle<float> area, bool roundTop, juce::Colour colour, float opacity)
    {
        juce::Path box;
        box.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), boxCorner, boxCorner,
                                 roundTop, roundTop, !roundTop, !roundTop);
        // The opacity must come second, since setting a colour replaces the opacity set before it.
        g.setColour (colour);
        g.setOpacity (opacity);
        g.fillPath (box);
    }
} // namespace

beatsPerBar::beatsPerBar (EditorFeed& feed, int r)
    : label (feed, r)
{
    addAndMakeVisible (label);
}

void beatsPerBar::paint (juce::Graphics& g)
{
    paintSelector (g, RowCaptions::beatsPerBar(), RowCaptions::beatsPerBar());
}

void beatsPerBar::resized()
{
    label.setBounds (labelBounds());
}

void beatsPerBar::paintSelector (juce::Graphics& g, const juce::Path& caption, const juce::Path& captionShadow)
{
    using juce::Rectangle;

    // The shadows are the same boxes moved one pixel right and down. They go first, so the pink
    // boxes cover all but that edge.
    fillBox (g, Rectangle<float>::leftTopRightBottom (1.0f, 1.0f, 64.0f, 56.0f), true, Palette::shadow, Palette::shadowOpacity);
    fillBox (g, Rectangle<float>::leftTopRightBottom (1.0f, 60.0f, 64.0f, 75.0f), false, Palette::shadow, Palette::shadowOpacity);
    fillBox (g, Rectangle<float>::leftTopRightBottom (0.0f, 0.0f, 63.0f, 55.0f), true, Palette::pink, 1.0f);
    fillBox (g, Rectangle<float>::leftTopRightBottom (0.0f, 59.0f, 63.0f, 74.0f), false, Palette::pink, 1.0f);

    g.setColour (Palette::shadow);
    g.setOpacity (Palette::shadowOpacity);
    // Drawn before the caption, half a pixel off, so it shows only along the letters' edges.
    g.fillPath (captionShadow, juce::AffineTransform::translation (0.5f, 0.5f));

    g.setColour (Palette::plum);
    g.setOpacity (1.0f);
    g.fillPath (caption);
}
