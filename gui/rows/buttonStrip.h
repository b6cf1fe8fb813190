#pragma once

#include "BeatButton.h"
#include "gui/EditorFeed.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <optional>
#include <vector>

// The strip of a row's beat buttons, with the on-screen keyboard for choosing the row's note
// lying over it while shown. Only as many buttons as the row's beats per bar show; they are
// laid out again whenever the beats per bar change.
class buttonStrip : public juce::Component,
                    public juce::Button::Listener
{
public:
    buttonStrip (EditorFeed& feed, int rhythmIndex, juce::Button::Listener& row);

    void resized() override;

    // Called for the note button only: shows or hides the keyboard.
    void buttonClicked (juce::Button*) override;

    // The keys of the keyboard: the row's note button listens to them.
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    bool isKeyboardShown() const noexcept { return keyboardShown; }

    // Where beat `beat` (from 0) lies in this strip's parent while it can be seen (the keyboard
    // hidden and the beat within the beats per bar); nothing otherwise.
    std::optional<juce::Rectangle<int>> visibleBeatArea (int beat) const;

private:
    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard{keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard};
    bool keyboardShown = false;
    std::vector<std::unique_ptr<BeatButton>> beatButtons;
    const std::atomic<float>& selectedNumberOfBeatsValue;

    // Places and shows the beats for the live beats per bar.
    void layOutBeats();
};
