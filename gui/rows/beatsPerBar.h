#pragma once

#include "beatsPerBarLabel.h"

// The captioned "BEATS PER BAR" selector of a row: a pink box holding the typed number over
// a smaller box holding the caption.
class beatsPerBar : public juce::Component
{
public:
    beatsPerBar (EditorFeed& feed, int rhythmIndex);

    void paint (juce::Graphics&) override;
    void resized() override;

    // The selector picture on its 64 x 75 area, the same for both selectors but for the caption.
    static void paintSelector (juce::Graphics&, const juce::Path& caption, const juce::Path& captionShadow);

    // Where both selectors put their number: over the upper box.
    static juce::Rectangle<int> labelBounds() { return {3, 3, 57, 52}; }

private:
    beatsPerBarLabel label;
};
