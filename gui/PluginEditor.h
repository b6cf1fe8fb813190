#pragma once

#include "EditorFeed.h"
#include "EditorRoot.h"
#include "editing/EditingSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class OstinalAudioProcessor;

// The plug-in window: a fixed 986 x 623 tree of custom-drawn components (in the standalone
// app with a transport strip below), built whole at construction and never rebuilt, and
// drawn at the instance's zoom: the root is scaled whole, hit areas included, and the window
// takes the scaled size. It meets the engine in the parameter tree, the playhead and, in the
// standalone app, the free clock; the components report their edits to the editing session's
// edit history, and the menu reaches its file actions. With the keyboard focus anywhere in the
// window (a click gives it), Ctrl+Z undoes the last edit and Ctrl+Shift+Z or Ctrl+Y redoes it;
// a label being typed into keeps its keys.
class OstinalAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    OstinalAudioProcessorEditor (OstinalAudioProcessor& processor, EditingSession& editing);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    // How often the editor looks what changed in the processor (the playhead among it).
    static constexpr int playheadRefreshHz = 30;

    // What the components show comes through here; the timer delivers it (tests may too,
    // without waiting).
    EditorFeed& getFeed() noexcept { return feed; }

    // Takes the instance's zoom if it changed (the timer's work too: a zoom chosen in the
    // menu or restored with a state, on any thread, shows within one refresh).
    void followZoom();

private:

    void timerCallback() override
    {
        feed.deliver();
        followZoom();
    }

    // Declared first so that it is released last: the components leave their parameter
    // listener registrations while the tree is certainly still alive.
    std::shared_ptr<juce::AudioProcessorValueTreeState> parameterTree;
    EditingSession& editing;
    EditorFeed feed;
    EditorRoot root;
    int shownZoom = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinalAudioProcessorEditor)
};
