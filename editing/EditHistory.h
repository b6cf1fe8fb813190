#pragma once

#include "PatternEdits.h"
#include "processor/EditableState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The editor's edits and their undo history. An edit reaches the host as parameter changes
// inside begin/end gestures (so hosts record it as automation and list it in their own undo),
// and the live values end up holding exactly the values the editor stored. Each edit, and
// each replacement of the whole pattern (new, load, factory pattern), is one step; a step
// keeps only what changed (parameter index, value before, value after; and for a
// replacement the preset name and seed before and after). At most maxSteps steps are kept:
// a new one beyond them drops the oldest. Host automation and host state restores never pass
// through here, so they are no steps. Message thread.
class EditHistory : public PatternEdits
{
public:
    explicit EditHistory (EditableState& state);

    static constexpr size_t maxSteps = 100;

    void apply (const juce::String& name, const std::vector<Change>& changes) override;

    // Runs `replace`, which replaces the whole pattern, and keeps what it changed as one step
    // named `name` (none when it changed nothing). Returns what `replace` returned.
    bool recordReplacement (const juce::String& name, const std::function<bool()>& replace);

    // Steps made before the host last restored a state count as forgotten from the moment the
    // restore began, here and in every call below.
    bool canUndo() const noexcept { return isCurrent() && ! undoSteps.empty(); }
    bool canRedo() const noexcept { return isCurrent() && ! redoSteps.empty(); }
    size_t getNumUndoSteps() const noexcept { return isCurrent() ? undoSteps.size() : 0; }
    size_t getNumRedoSteps() const noexcept { return isCurrent() ? redoSteps.size() : 0; }
    juce::String getUndoName() const { return canUndo() ? undoSteps.back().name : juce::String(); }

    // Puts back the values (and for a replacement the name and seed) of the step before, or
    // after, the last one undone. Return false when there is nothing to undo or redo.
    bool undo();
    bool redo();

    // Forgets every step.
    void clear();

    // Told after an undo or a redo changed the pattern, so an open editor can show it.
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void patternRestoredFromHistory() = 0;
    };

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    struct ValueChange
    {
        int index;
        float before, after;
    };

    struct Identity
    {
        juce::String presetName;
        std::uint32_t seed;
    };

    struct Step
    {
        juce::String name;
        std::vector<ValueChange> values;
        std::optional<Identity> identityBefore, identityAfter;   // set for replacements
    };

    // Whether the steps were made on the state the host restored last (or on the first one).
    bool isCurrent() const noexcept;
    void forgetStepsOfReplacedState();

    void push (Step step);
    void move (std::deque<Step>& from, std::deque<Step>& to, bool forward);

    // Sends each value to the host inside a gesture, then makes the live value exact.
    void send (const std::vector<ValueChange>& values, bool forward);

    EditableState& state;
    const InstanceParameters& parameters;
    std::deque<Step> undoSteps, redoSteps;
    juce::uint32 hostRestoresSeen;
    juce::ListenerList<Listener> listeners;
};
