#pragma once

#include "gui/EditorParameters.h"
#include "gui/controls/ChoiceButton.h"
#include "gui/controls/blankButton.h"

#include <array>
#include <memory>

// The settings of the keys that play the pattern from a MIDI keyboard, on a plum panel under
// a pink header that closes it ("play from keys", opened from the file menu): the input mode
// (off, gate, latch), transposition (off, on), the root key, the input channel (any, 1 to 16),
// the lowest and highest key of the control keys, and the fill key (none, or a key that holds
// fill on while held). Each choice is one edit.
class ControlKeysPanel : public juce::Component
{
public:
    ControlKeysPanel (const EditorParameters& parameters, PatternEdits& edits);

    static constexpr int width = 409;
    static constexpr int height = 62;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The controls in panel order: mode, transposition, root, input channel, lowest and
    // highest key, fill key.
    enum Control
    {
        modeControl,
        transposeControl,
        rootControl,
        channelControl,
        lowestControl,
        highestControl,
        fillKeyControl,
        numControls
    };

    ChoiceButton& control (Control c) { return *controls[(size_t) c]; }

    // A click on the header calls this (the editor hides the panel).
    std::function<void()> onClose;

    blankButton closeBar { "close play from keys" };

private:
    std::array<std::unique_ptr<ChoiceButton>, numControls> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlKeysPanel)
};
