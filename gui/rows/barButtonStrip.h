#pragma once

#include "BarButton.h"
#include "gui/EditorFeed.h"
#include "gui/controls/blankButton.h"

#include <memory>
#include <vector>

// The bar sequencer of one beat: a header with the beat number and the editable number of
// bars in the beat's repeat cycle, over one bar button per bar of the cycle, laid out again
// whenever the bar count changes. The row shows it over its beat buttons while it is set
// shown; a click on the header hides it.
class barButtonStrip : public juce::Component,
                       public juce::Label::Listener
{
public:
    barButtonStrip (EditorFeed& feed, int rhythmIndex, int beatNumber);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // Marks the bar of the cycle that is playing (-1: none) and repaints what changed.
    void showCurrentBar (int bar);

    // Stores a committed bar count as the nearest whole number from 1 to 32 (what a restore of
    // the saved state would make of it) as one edit, and shows the count stored.
    void labelTextChanged (juce::Label*) override;

    // The beat (from 1) whose bars the strip holds.
    int getBeatNumber() const noexcept { return beatNumber; }

    // Whether the row shows this strip over its beat buttons.
    bool isShown() const noexcept { return isVisible(); }
    void setShown (bool shouldBeShown) { setVisible (shouldBeShown); }

private:
    const int beatNumber;
    std::vector<std::unique_ptr<BarButton>> barButtons;
    const std::atomic<float>& barsToRepeatOverValue;
    blankButton closeBar{"blankbutton"};
    juce::Label header;

    // Shows the live bar count and lays the bars out for it.
    void showBarCount();

    void layOutBars();
    juce::Component* visibleBarButton (int bar) const;

    int currentBar = -1;
    const juce::NormalisableRange<float> barCountRange;
    PatternEdits& edits;
    const juce::String barCountId;
};
