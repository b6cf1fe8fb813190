#pragma once

#include "BarButton.h"
#include "gui/controls/blankButton.h"

#include <memory>
#include <vector>

// The bar sequencer of one beat: a header with the beat number and the editable number of
// bars in the beat's repeat cycle, over one bar button per bar of the cycle. The row shows it
// in place of its beat buttons while it is set shown; a click on the header closes it.
class barButtonStrip : public juce::Component,
                       public juce::Label::Listener
{
public:
    barButtonStrip (std::shared_ptr<juce::AudioProcessorValueTreeState> state, PatternEdits& edits, int rhythmIndex, int beatNumber);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // Marks the bar of the cycle that is playing (-1: none) and repaints what changed.
    void showCurrentBar (int bar);

    // Stores a committed bar count as the nearest whole number from 1 to 32 (what a restore of
    // the saved state would make of it) as one edit, shows it and lays the bars out again.
    void labelTextChanged (juce::Label*) override;

    // Shows the live bar count (the refresh after the whole state was replaced).
    void showBarCount();

    // The beat (from 1) whose bars the strip holds.
    int getBeatNumber() const noexcept { return beatNumber; }

    // Whether the row shows this strip in place of its beat buttons; the row lays itself out
    // again after setting it.
    bool isShown() const noexcept { return shown; }
    void setShown (bool shouldBeShown) noexcept { shown = shouldBeShown; }

private:
    const int beatNumber;
    bool shown = false;
    std::vector<std::unique_ptr<BarButton>> barButtons;
    std::atomic<float>* const barsToRepeatOverValue;
    blankButton closeBar{"blankbutton"};
    juce::Label header;

    void close();

    juce::Component* visibleBarButton (int bar) const;

    bool headerStyled = false;
    int currentBar = -1;
    const juce::NormalisableRange<float> barCountRange;
    PatternEdits& edits;
    const juce::String barCountId;
};
