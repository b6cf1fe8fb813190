#pragma once

#include "gui/EditorRoot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class OstinalAudioProcessor;

// The plug-in window: a fixed 986 x 623 tree of custom-drawn components (in the standalone
// app with a transport strip below), built whole at construction and never rebuilt. It meets
// the engine in the parameter tree, the playhead and, in the standalone app, the free clock.
class OstinalAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit OstinalAudioProcessorEditor (OstinalAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // How often the editor looks where playback is.
    static constexpr int playheadRefreshHz = 30;

    // Shows the playhead as the audio thread last published it (the timer's work; public so
    // that tests can run it without waiting).
    void showPlayhead();

private:
    void timerCallback() override { showPlayhead(); }

    // Declared first so that it is released last: the components leave their parameter
    // listener registrations while the tree is certainly still alive.
    std::shared_ptr<juce::AudioProcessorValueTreeState> parameterTree;
    EditorRoot root;
    const PlayheadState& playhead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinalAudioProcessorEditor)
};
