#pragma once

#include "gui/EditorParameters.h"
#include "editing/PatternEdits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

// A level bar for one continuous parameter of 0 to 1: the filled part shows the value, the
// text what it means to a musician. Pressing and dragging across the bar sets the level,
// shown at once; releasing the mouse stores it as one edit (one host gesture, one undo step).
// The value is read from the live value at paint time, so automation, undo and a restored
// state show at the next repaint. Message thread only.
class LevelSlider : public juce::Component
{
public:
    // How a level reads on the bar.
    using ValueText = std::function<juce::String (float value)>;

    // `snap` moves a chosen level onto the values that mean something (whole bars, say).
    LevelSlider (const EditorParameters& parameters, PatternEdits& edits, const juce::String& parameterId,
                 const juce::String& editName, ValueText valueText, std::function<float (float)> snap = {});

    // The level shown: the one being dragged, else the live value.
    float value() const;
    juce::String shownText() const { return valueText (value()); }

    // Stores a level as one edit.
    void choose (float newValue);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    float levelAt (int x) const;

    std::atomic<float>* const liveValue;
    PatternEdits& edits;
    const juce::String parameterId, editName;
    const ValueText valueText;
    const std::function<float (float)> snap;
    std::optional<float> dragged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelSlider)
};
