#pragma once

#include "gui/EditorParameters.h"
#include "PaletteMenuLook.h"
#include "editing/PatternEdits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// A small pink button showing the value of one stepped parameter (a MIDI channel, an input
// mode, a key). A click opens a menu of the parameter's values with the current one ticked,
// and the chosen value is one edit; a parameter of two values (off and on) flips at the click
// instead. The value is read from the live value at paint time, so automation, undo and a
// restored state show at the next repaint. Message thread only.
class ChoiceButton : public juce::Button
{
public:
    // How a value reads, on the button and in the menu.
    using ValueText = std::function<juce::String (int value)>;

    ChoiceButton (const EditorParameters& parameters, PatternEdits& edits, const juce::String& parameterId,
                  const juce::String& editName, ValueText valueText);
    ~ChoiceButton() override;

    // The live value, rounded to the parameter's step.
    int value() const;

    // The text the button shows now.
    juce::String shownText() const { return valueText (value()); }

    // The menu: one item per value (item ID value - start + 1); more than 17 values come in
    // submenus of twelve from 0 (octaves, for keys), after the values below 0 (such as
    // "none") as items of their own.
    juce::PopupMenu makeMenu() const;

    // Stores the chosen item's value as one edit (0: dismissed, nothing changes).
    void menuItemChosen (int itemId);

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void choose (int newValue);

    std::atomic<float>* const liveValue;
    const juce::NormalisableRange<float> range;
    PatternEdits& edits;
    const juce::String parameterId, editName;
    const ValueText valueText;
    PaletteMenuLook menuLook;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButton)
};
