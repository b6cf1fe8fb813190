#pragma once

#include "ClipDragHandle.h"
#include "pluginBounds.h"

#include <memory>

class OstinalAudioProcessor;

// Everything the editor shows, laid out at 100 %: the window art, menu and rows
// (pluginBounds) and the clip drag handle in the top bar. The editor scales it whole.
class EditorRoot : public juce::Component
{
public:
    EditorRoot (OstinalAudioProcessor& processor, const std::shared_ptr<juce::AudioProcessorValueTreeState>& state);

    static constexpr int width = 986;
    static constexpr int height = 623;

    void resized() override;

    // Shows where playback is in the rows (the editor's timer calls this).
    void showPlayhead (const PlayheadState& playhead) { background.showPlayhead (playhead); }

private:
    pluginBounds background;
    ClipDragHandle clipHandle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorRoot)
};
