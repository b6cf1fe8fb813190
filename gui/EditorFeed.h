#pragma once

#include "EditorParameters.h"
#include "engine/PlayheadState.h"
#include "editing/EditHistory.h"

#include <functional>
#include <vector>

class OstinalAudioProcessor;

// What changed in the processor, delivered to the editor's components on the message thread.
// Components subscribe to what they show: a parameter's value, the replacement of the whole
// state, or the playhead. Nothing runs on the thread that changed a value: the audio thread
// (automation) and a host's restoring thread only store into atomics (the live values, the
// playhead, the processor's count of state replacements), which deliver() reads on the
// editor's timer and compares with what it delivered last.
//
// A replacement of the whole state (a restore, "new beat", "load beat", a factory pattern,
// "save as...") also clears the state-reloaded signal: its live value goes back to 0 without
// the host being told, while the parameter's stored value keeps the 1. A signal raised while
// no editor was open is cleared by the next feed made.
//
// The feed is also where the components report their edits: they reach the edit history
// through it, and what an edit changed is shown at once, before the next timer tick. An undo
// or a redo is shown at once as a replacement.
//
// Subscribers must outlive the feed's last delivery (the editor's components do: the editor
// holds the feed and the components, and its timer stops with it). Message thread only.
class EditorFeed : public PatternEdits,
                   private EditHistory::Listener
{
public:
    EditorFeed (OstinalAudioProcessor& processor, EditHistory& history);
    ~EditorFeed() override;

    const EditorParameters& parameters() const noexcept { return editorParameters; }
    EditHistory& getHistory() noexcept { return history; }

    // `show` runs when the parameter's live value differs from the one last delivered, and
    // after every replacement of the whole state. A component that already holds the live
    // value (from parameters()) passes it, which saves a second look-up by id.
    void onValueChange (const juce::String& parameterId, std::function<void()> show);
    void onValueChange (const std::atomic<float>& liveValue, std::function<void()> show);

    // `show` runs after every replacement of the whole state, after the value subscribers.
    void onStateReplaced (std::function<void()> show);

    // `show` runs at every delivery (the playhead moves without telling anyone).
    void onPlayhead (std::function<void (const PlayheadState&)> show);

    // The editor timer's work: a replacement of the state if the processor counted one (or
    // the signal is raised), otherwise the values that changed; then the playhead.
    void deliver();

    // Hands the edit to the history, then shows what it changed.
    void apply (const juce::String& name, const std::vector<Change>& changes) override;

private:
    struct ValueSubscription
    {
        const std::atomic<float>* live;
        float delivered;
        std::function<void()> show;
    };

    void patternRestoredFromHistory() override { deliverReplacement(); }
    void deliverReplacement();
    void deliverChangedValues();
    bool takeStateReplacement();

    OstinalAudioProcessor& processor;
    EditHistory& history;
    EditorParameters editorParameters;
    std::atomic<float>& reloadSignal;
    juce::uint32 replacementsSeen;
    std::vector<ValueSubscription> valueSubscriptions;
    std::vector<std::function<void()>> replacementSubscriptions;
    std::vector<std::function<void (const PlayheadState&)>> playheadSubscriptions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorFeed)
};
