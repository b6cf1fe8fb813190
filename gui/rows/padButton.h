#pragma once

#include "gui/EditorFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

// What beat buttons and bar buttons share: an on/off value and a velocity held as live values,
// a click action that depends on the modifier keys, the velocity view and the pad drawing. The
// pad repaints when one of the values it shows changes.
// The toggle state of the underlying toggle button flips on every click and means nothing.
class padButton : public juce::ToggleButton
{
public:
    // The margin, in pixels, that the value views and the click positions leave at each edge.
    static constexpr int inset = 4;

    // `kind` ("beat" or "bar") names the undo steps of the pad's edits.
    padButton (EditorFeed& feed, const juce::String& kind,
               const juce::String& onOffId, const juce::String& velocityId);

    // The click action, with the modifier keys of the click. The mouse position relative to
    // the button is asked for only by the edits that depend on it.
    virtual void click (juce::ModifierKeys modifiers, const std::function<juce::Point<int>()>& mousePosition) = 0;

    // Where `position` lies between the insets of a side `extent` pixels long, 0 at the
    // start inset and 1 at the end inset; positions outside the insets count as the nearest
    // inset. Clamping and subtraction are integer, the division single precision. A side of
    // fewer than 9 pixels leaves no span between the insets: no value (never a division by 0).
    static std::optional<float> fractionAlong (int position, int extent);

    // The velocity a Shift-click at height y sets: 1 at the top inset, 0 at the bottom inset.
    static std::optional<float> velocityAt (int y, int height);

    // Follows Shift and Ctrl while the mouse rests on the button (the value views).
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    bool isOn() const noexcept { return onOffValue->load() != 0.0f; }

protected:
    void toggleOnOff();
    void setVelocityAt (int y);

    // Draws the pad for its state; `swing` is given by beat buttons, whose Ctrl view shows it.
    void paintPad (juce::Graphics& g, bool hovered, bool pressed, const std::atomic<float>* swing) const;

    // Reports a change of one of the pad's parameters, or of several at once, as one edit
    // named "<kind> <what>".
    void edit (const juce::String& what, const juce::String& parameterId, float value);
    void edit (const juce::String& what, const std::vector<PatternEdits::Change>& changes);

    std::atomic<float>* const onOffValue;
    std::atomic<float>* const velocityValue;

private:
    PatternEdits& edits;
    const juce::String kind, onOffId, velocityId;
};
