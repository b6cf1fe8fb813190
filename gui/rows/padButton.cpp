/*
 * Turns clicks into edits and paints the pad from the live values those edits change. A click
 * hands the current modifier keys to the derived class, which can call toggleOnOff or
 * setVelocityAt; both go through edit to PatternEdits, and the feed's report of the changed value
 * brings the repaint.
 */
#include "padButton.h"

#include "gui/controls/Palette.h"

namespace
{
    void fillRounded (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour colour, float opacity)
    {
        // Insets larger than a small pad give a negative size: at a width of 40, a left edge of 24
        // and a right edge of 16 make -8, and nothing is drawn.
        if (area.isEmpty())
            return;

        g.setColour (colour);
        // The opacity has to follow setColour, which replaces the whole fill, alpha included.
        g.setOpacity (opacity);
        g.fillRoundedRectangle (area, cornerSize);
    }

    void fillRectangle (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        if (area.isEmpty())
            return;

        g.setColour (colour);
        g.setOpacity (1.0f);
        g.fillRect (area);
    }

    void fillDot (juce::Graphics& g, juce::Point<float> centre, float radius)
    {
        g.setColour (Palette::pink);
        g.setOpacity (1.0f);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }
} // namespace

padButton::padButton (EditorFeed& feed, const juce::String& k, const juce::String& onOff, const juce::String& velocity)
    : onOffValue (&feed.parameters().live (onOff)),
      velocityValue (&feed.parameters().live (velocity)),
      edits (feed),
      kind (k),
      onOffId (onOff),
      velocityId (velocity)
{
    for (const auto* value : { onOffValue, velocityValue })
        feed.onValueChange (*value, [this] { repaint(); });

    // The mouse position is passed as a function, so it is read when the action asks for it, not
    // when the click arrives.
    onClick = [this] { click (juce::ModifierKeys::currentModifiers, [this] { return getMouseXYRelative(); }); };
}

std::optional<float> padButton::fractionAlong (int position, int extent)
{
    const auto span = extent - 2 * inset;

    if (span <= 0)
        return std::nullopt;

    // With an extent of 48 the span is 40: position 14 gives 10 / 40 = 0.25, and position 60 is
    // clamped to 40 and gives 1.
    return static_cast<float> (juce::jlimit (0, span, position - inset)) / static_cast<float> (span);
}

std::optional<float> padButton::velocityAt (int y, int height)
{
    const auto span = height - 2 * inset;

    if (span <= 0)
        return std::nullopt;

    // Measured from the bottom, since y grows downwards: at height 48, y = 14 gives (40 - 10) / 40
    // = 0.75.
    return static_cast<float> (span - juce::jlimit (0, span, y - inset)) / static_cast<float> (span);
}

void padButton::modifierKeysChanged (const juce::ModifierKeys&)
{
    repaint();
}

void padButton::toggleOnOff()
{
    edit ("on/off", onOffId, isOn() ? 0.0f : 1.0f);
}

void padButton::setVelocityAt (int y)
{
    // A pad too low to have a span makes no edit, so no undo step is left behind.
    if (const auto velocity = velocityAt (y, getHeight()))
        edit ("velocity", velocityId, *velocity);
}

void padButton::edit (const juce::String& what, const juce::String& parameterId, float value)
{
    edit (what, { { parameterId, value } });
}

void padButton::edit (const juce::String& what, const std::vector<PatternEdits::Change>& changes)
{
    edits.apply (kind + " " + what, changes);
}

void padButton::paintPad (juce::Graphics& g, bool hovered, bool pressed, const std::atomic<float>* swing) const
{
    using juce::Rectangle;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto span = Rectangle<float>::leftTopRightBottom (inset, inset, w - inset, h - inset);
    const auto frame = Rectangle<float> (0.0f, 0.0f, w, h - 1.0f);
    const auto idleFace = Rectangle<float>::leftTopRightBottom (4.9f, 4.9f, w - 4.9f, h - 5.9f);
    const auto modifiers = juce::ModifierKeys::currentModifiers;

    constexpr float faceCorner = 12.25f;

    // Ctrl counts only when a swing was passed in, which also keeps the null pointer from being
    // read below. In these views a value at its minimum gives an empty bar, which fillRectangle
    // skips; swing 0 fills half the width, since (0 + 1) * 0.5 = 0.5.
    if (hovered && (modifiers.isShiftDown() || (swing != nullptr && modifiers.isCtrlDown())))
    {
        fillRounded (g, frame, faceCorner, Palette::pink, 1.0f);
        fillRounded (g, idleFace, faceCorner, Palette::plum, 1.0f);

        // Shift wins: the velocity rises from the bottom inset, the swing grows from the left.
        if (modifiers.isShiftDown())
            fillRectangle (g, span.withTop (span.getBottom() - span.getHeight() * velocityValue->load()), Palette::pink);
        else
            fillRectangle (g, span.withWidth (span.getWidth() * (swing->load() + 1.0f) * 0.5f), Palette::pink);

        return;
    }

    // Half sizes are rounded down to whole pixels before the dots' small offsets are added.
    const juce::Point<float> centre (static_cast<float> (getWidth() / 2) + 0.55f,
                                     static_cast<float> (getHeight() / 2) + 0.05f);

    if (isOn())
    {
        fillRounded (g, frame, faceCorner, Palette::pink, 1.0f);

        if (hovered)
            fillRounded (g, Rectangle<float>::leftTopRightBottom (5.0f, 5.0f, w - 5.0f, h - 6.0f), 12.22f, Palette::plum, 1.0f);
        else
            fillRounded (g, idleFace, faceCorner, Palette::plum, 1.0f);

        // Pressed is tested first because a pressed pad is normally hovered too, and the smaller
        // dot has to win.
        if (pressed)
            fillDot (g, centre, 4.45f);
        else if (hovered)
            fillDot (g, centre, 7.55f);

        return;
    }

    fillRounded (g, frame, faceCorner, Palette::pink, 0.2f);

    if (pressed || hovered)
        fillRounded (g, Rectangle<float>::leftTopRightBottom (24.0f, 24.0f, w - 24.0f, h - 25.0f), 6.94f,
                     Palette::plum, pressed ? 1.0f : 0.4f);
}
