/*
 * Draws a row's round switch and turns a click into one edit of the row's on/off parameter. The
 * click handler sends the opposite of the live value and leaves the toggle state alone; the feed's
 * value callback then runs showLiveValue, which copies the parameter into the toggle state that
 * paintButton reads.
 */
#include "OnOffButton.h"

#include "gui/controls/Palette.h"
#include "pattern/ParameterIds.h"

namespace
{
    juce::Rectangle<float> circle (float centre, float radius)
    {
        return {centre - radius, centre - radius, 2.0f * radius, 2.0f * radius};
    }

    // Drawn centred on the circle's edge: the shifted ring spans 3.5 to 46.5, and half the
    // thickness more takes it to 48.
    constexpr float ringThickness = 3.0f;
} // namespace

OnOffButton::OnOffButton (EditorFeed& feed, int r)
    : edits (feed),
      parameterId (ParameterIds::rhythmOnOff (r)),
      liveValue (feed.parameters().live (parameterId))
{
    showLiveValue();
    feed.onValueChange (parameterId, [this] { showLiveValue(); });

    // A juce::ToggleButton flips its own state on a click by default, which would run ahead of the
    // parameter.
    setClickingTogglesState (false);
    onClick = [this] { edits.apply ("row on/off", { { parameterId, liveValue.load() >= 0.5f ? 0.0f : 1.0f } }); };
}

void OnOffButton::showLiveValue()
{
    // Silent, because a notification would run onClick and send the opposite value back as a new
    // edit.
    setToggleState (liveValue.load() >= 0.5f, juce::dontSendNotification);
}

void OnOffButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto disc = circle (23.0f, 21.17f);   // A
    const auto shifted = circle (25.0f, 21.5f); // B: 2 px down and right
    const auto ring = circle (23.0f, 21.5f);    // C

    if (getToggleState())
    {
        g.setColour (Palette::pink);
        g.setOpacity (1.0f);
        g.fillEllipse (disc);
        g.setColour (Palette::onFill);
        g.setOpacity (1.0f);
        g.fillEllipse (shifted);
        g.setColour (Palette::onRing);
        g.setOpacity (1.0f);
        g.drawEllipse (shifted, ringThickness);
    }
    else
    {
        if (highlighted)
        {
            g.setColour (Palette::pink);
            g.setOpacity (0.43f);
            g.fillEllipse (disc);
        }

        g.setColour (Palette::shadow);
        g.setOpacity (Palette::shadowOpacity);
        g.drawEllipse (shifted, ringThickness);
    }

    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.drawEllipse (ring, ringThickness);
}

void OnOffButton::mouseDown (const juce::MouseEvent& event)
{
    // Not pressed, so the release that follows clicks nothing.
    if (! event.mods.isPopupMenu())
    {
        juce::ToggleButton::mouseDown (event);
        return;
    }

    if (onPopupMenu)
        onPopupMenu();
}
