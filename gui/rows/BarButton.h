#pragma once

#include "gui/EditorFeed.h"
#include "padButton.h"

// One bar of a beat's repeat cycle. A click toggles the beat in that bar; Shift-click sets
// its velocity in that bar by height. Other modifiers change nothing: they toggle too.
class BarButton : public padButton
{
public:
    BarButton (EditorFeed& feed, int rhythmIndex, int beatNumber, int barNumber);

    void click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition) override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
