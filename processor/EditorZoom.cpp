/*
 * Checks percentages against the fixed choices both when storing and when reading back, so
 * unusable stored text gives the default.
 */
#include "EditorZoom.h"

#include "EditorSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
    const juce::String zoomKey ("zoom");
}

bool EditorZoom::isChoice (int percent) noexcept
{
    return std::find (std::begin (choices), std::end (choices), percent) != std::end (choices);
}

// For example, 333 at 125 % is 416.25, which gives 417.
int EditorZoom::scale (int length, int percent) noexcept
{
    return static_cast<int> (std::ceil (length * percent / 100.0));
}

int EditorZoom::readRemembered()
{
    const auto stored = EditorSettings::read (zoomKey).trim();
    // Three digits always fit an int; empty text passes and becomes 0, which is no choice.
    const auto percent = stored.containsOnly ("0123456789") && stored.length() <= 3 ? stored.getIntValue() : 0;
    return isChoice (percent) ? percent : defaultPercent;
}

void EditorZoom::remember (int percent)
{
    if (isChoice (percent))
        EditorSettings::write (zoomKey, juce::String (percent));
}
