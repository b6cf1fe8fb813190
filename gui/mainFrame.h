#pragma once

#include "buttonBar.h"
#include "rhythmFrame.h"
#include "scrollBar.h"

// The area inside the row frame: the tab strip on the left, the rows beside it and the
// column on the right where the scroll bar would go.
class mainFrame : public juce::Component
{
public:
    mainFrame (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state, PatternEdits& edits);

    void resized() override;

    void refreshUnboundLabels();
    void showPlayhead (const PlayheadState& playhead) { rhythms.showPlayhead (playhead); }

private:
    // Sized but never added to the tree, so it is never seen: nothing in the editor scrolls.
    scrollBar scroll;
    buttonBar tabs;
    rhythmFrame rhythms;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (mainFrame)
};
