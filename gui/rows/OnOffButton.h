#pragma once

#include "gui/EditorFeed.h"
#include "editing/PatternEdits.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The round on/off switch of a row. Its toggle state follows RhythmOnOff{r} through the
// editor's feed; a click reports the switched value as one edit, and the toggle state follows
// when the parameter has taken it. A right-click calls onPopupMenu and never toggles.
class OnOffButton : public juce::ToggleButton
{
public:
    OnOffButton (EditorFeed& feed, int rhythmIndex);

    void mouseDown (const juce::MouseEvent&) override;
    std::function<void()> onPopupMenu;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    PatternEdits& edits;
    const juce::String parameterId;
    const std::atomic<float>& liveValue;

    void showLiveValue();
};
