/*
 * Maps a mouse position to a level and back to a filled width. While the mouse is down the level
 * lives only in `dragged`, which value() prefers to the live value, so the parameter is not
 * touched until mouseUp() passes the final level to choose().
 */
#include "LevelSlider.h"

#include "gui/controls/Palette.h"

namespace
{
    constexpr float inset = 3.0f;
}

LevelSlider::LevelSlider (const EditorParameters& parameters, PatternEdits& e, const juce::String& id,
                          const juce::String& name, ValueText textOfValue, std::function<float (float)> snapTo)
    : liveValue (&parameters.live (id)),
      edits (e),
      parameterId (id),
      editName (name),
      valueText (std::move (textOfValue)),
      snap (std::move (snapTo))
{
    setTitle (name);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

float LevelSlider::value() const
{
    const auto v = dragged.value_or (liveValue->load());
    // Written as "greater than 0" so that a NaN, which fails the comparison, reads as 0 too.
    return v > 0.0f ? juce::jmin (v, 1.0f) : 0.0f;
}

float LevelSlider::levelAt (int x) const
{
    // The inset at both ends lets 0 and 1 be reached just inside the edges. In a bar 150 px wide,
    // x 3 gives 0, x 75 gives 72 / 144 = 0.5 and x 147 gives 1.
    const auto level = juce::jlimit (0.0f, 1.0f, ((float) x - inset) / ((float) getWidth() - 2.0f * inset));
    return snap ? snap (level) : level;
}

void LevelSlider::choose (float newValue)
{
    edits.apply (editName, { { parameterId, juce::jlimit (0.0f, 1.0f, newValue) } });
    repaint();
}

void LevelSlider::mouseDown (const juce::MouseEvent& e)
{
    dragged = levelAt (e.x);
    repaint();
}

void LevelSlider::mouseDrag (const juce::MouseEvent& e)
{
    dragged = levelAt (e.x);
    repaint();
}

void LevelSlider::mouseUp (const juce::MouseEvent&)
{
    if (! dragged)
        return;

    const auto chosen = *dragged;
    // Cleared before the edit so that value() is back on the live value when choose() repaints.
    dragged.reset();
    choose (chosen);
}

void LevelSlider::paint (juce::Graphics& g)
{
    const auto face = getLocalBounds().toFloat().reduced (0.5f);
    const auto corner = juce::jmin (6.0f, face.getHeight() * 0.5f);

    g.setColour (Palette::darkPlum);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (face, corner);

    // Uses the same start and span as levelAt(): at 0.5 in a 150-px bar, the fill is 72 px from x
    // 3 and ends at x 75, under the mouse.
    const auto filled = face.reduced (inset - 0.5f).withWidth ((face.getWidth() - 2.0f * (inset - 0.5f)) * value());
    g.setColour (Palette::onRing);
    if (filled.getWidth() > 0.0f)
        g.fillRoundedRectangle (filled, juce::jmax (0.0f, corner - 2.0f));

    g.setColour (Palette::pink);
    g.drawRoundedRectangle (face, corner, 1.0f);

    g.setColour (Palette::lightGrey);
    g.setFont (juce::Font (juce::jmin (13.0f, face.getHeight() - 4.0f), juce::Font::bold));
    g.drawText (shownText(), getLocalBounds(), juce::Justification::centred, false);
}
