#include "PlayheadRing.h"

#include "gui/controls/Palette.h"

void paintPlayheadRing (juce::Graphics& g, juce::Rectangle<int> padBounds)
{
    // The pad's frame is its bounds less the bottom pixel, with 12.25-pixel corners; the rim
    // between frame and face is 4.9 pixels wide, and the ring covers it but for the last
    // half pixel, so the face keeps its own edge.
    constexpr float thickness = 4.4f;
    const auto frame = padBounds.toFloat().withTrimmedBottom (1.0f).reduced (thickness * 0.5f);

    g.setColour (Palette::lightGrey);
    g.drawRoundedRectangle (frame, 12.25f - thickness * 0.5f, thickness);

    // A faint light over the face makes the playing pad stand out from across the room.
    g.setOpacity (0.12f);
    g.fillRoundedRectangle (padBounds.toFloat().withTrimmedBottom (1.0f).reduced (thickness), 12.25f - thickness);
}
