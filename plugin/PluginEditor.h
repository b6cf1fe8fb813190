#pragma once

#include "gui/pluginBounds.h"
#include "EditHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class OstinalAudioProcessor;

// The plug-in window: a fixed 986 x 623 tree of custom-drawn components, built whole at
// construction and never rebuilt. It meets the engine only in the parameter tree; the
// components report their edits to the processor's edit history. With the keyboard focus
// anywhere in the window (a click gives it), Ctrl+Z undoes the last edit and Ctrl+Shift+Z or
// Ctrl+Y redoes it; a label being typed into keeps its keys.
class OstinalAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    explicit OstinalAudioProcessorEditor (OstinalAudioProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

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
    pluginBounds background;
    const PlayheadState& playhead;
    EditHistory& history;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinalAudioProcessorEditor)
};
