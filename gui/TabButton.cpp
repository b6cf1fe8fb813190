/*
 * Draws a rounded tab face with its text turned to read upwards. The drawing is a static function
 * that takes its state as arguments, so a component that isn't a TabButton can paint the same
 * face.
 */
#include "TabButton.h"

#include "gui/controls/Palette.h"

TabButton::TabButton (const juce::String& name)
    : juce::ToggleButton (name)
{
    setTitle (name);
}

void TabButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool)
{
    paintFace (g, getLocalBounds(), getButtonText(), getToggleState(), isMouseOverButton);
}

void TabButton::paintFace (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool lit, bool hovered)
{
    // The half pixel inset puts the 1 pixel outline on whole pixels; a 30 x 100 area gives a 27 x
    // 99 face.
    const auto face = area.toFloat().reduced (0.5f).withTrimmedRight (2.0f);

    g.setColour (lit ? Palette::pink : (hovered ? Palette::darkPlum : Palette::plum));
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (face, 6.0f);
    g.setColour (Palette::pink);
    g.drawRoundedRectangle (face, 6.0f, 1.0f);

    // Upwards, as a spine reads.
    g.setColour (lit ? Palette::plum : Palette::pink);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    // The turn stays on the graphics context, so the text must be drawn last.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, face.getCentreX(), face.getCentreY()));
    // Swapped sides, so that after the quarter turn the text box covers the face exactly.
    const auto upright = juce::Rectangle<float> (face.getHeight(), face.getWidth()).withCentre (face.getCentre());
    g.drawText (text, upright, juce::Justification::centred, false);
}
