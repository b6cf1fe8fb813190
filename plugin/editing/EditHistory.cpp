/*
 * Records parameter edits and whole-pattern replacements as steps of before and after values, and
 * replays them for undo and redo. Edits come in through apply, which sends the values itself, or
 * through recordReplacement, which compares snapshots taken around a callback; both end in push.
 * Undo and redo take the newest step off one stack, send its values one way and put it on the
 * other. These four first drop all steps if the host has restored a state since, because the
 * recorded values belong to the state that was replaced.
 */
#include "EditHistory.h"

#include "engine/ParameterIds.h"

EditHistory::EditHistory (EditableState& s)
    : state (s),
      hostRestoresSeen (s.getNumHostRestores())
{
}

bool EditHistory::isCurrent() const noexcept
{
    return hostRestoresSeen == state.getNumHostRestores();
}

void EditHistory::forgetStepsOfReplacedState()
{
    if (! isCurrent())
    {
        clear();
        hostRestoresSeen = state.getNumHostRestores();
    }
}

const std::vector<EditHistory::Parameter>& EditHistory::getParameters()
{
    if (parameters.empty())
    {
        auto& tree = *state.getParameterTree();

        // The parameter state's processor lists the parameters in host (index) order.
        for (auto* parameter : tree.processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            jassert (ranged != nullptr);
            // Entries follow the processor's order without gaps, so a parameter's index is also
            // its place in this list; steps store that index and send looks it up here.
            parameters.push_back ({ ranged, tree.getRawParameterValue (ranged->paramID) });
        }
    }

    return parameters;
}

void EditHistory::apply (const juce::String& name, const std::vector<Change>& changes)
{
    forgetStepsOfReplacedState();
    const auto& all = getParameters();
    auto& tree = *state.getParameterTree();
    Step step { name, {}, {}, {} };

    for (const auto& change : changes)
    {
        auto* parameter = tree.getParameter (change.parameterId);

        if (parameter == nullptr)
        {
            jassertfalse;
            continue;
        }

        const auto index = parameter->getParameterIndex();
        const auto before = all[(size_t) index].liveValue->load();

        // Both values are in real units, not normalised: going from 0.25 to 0.5 stores { index,
        // 0.25, 0.5 }, while 0.25 to 0.25 stores nothing.
        if (before != change.value)
            step.values.push_back ({ index, before, change.value });
    }

    // Returning before push keeps the redo steps: an edit that changes nothing must not discard
    // them.
    if (step.values.empty())
        return;

    send (step.values, true);
    push (std::move (step));
}

bool EditHistory::recordReplacement (const juce::String& name, const std::function<bool()>& replace)
{
    forgetStepsOfReplacedState();
    const auto& all = getParameters();
    std::vector<float> before;
    before.reserve (all.size());

    for (const auto& p : all)
        before.push_back (p.liveValue->load());

    const Identity identityBefore { state.getPresetName(), state.getSeed() };

    // The snapshot has to be complete before this call, which overwrites the live values. On false
    // no step is made and the redo steps stay.
    if (! replace())
        return false;

    Step step { name, {}, identityBefore, Identity { state.getPresetName(), state.getSeed() } };

    for (size_t i = 0; i < all.size(); ++i)
    {
        // The reload signal is raised by every replacement and belongs to no pattern.
        if (all[i].parameter->paramID == ParameterIds::loadSaveState)
            continue;

        const auto after = all[i].liveValue->load();

        if (after != before[i])
            step.values.push_back ({ (int) i, before[i], after });
    }

    // A replacement that changes only the name or the seed still makes a step, with an empty value
    // list.
    const auto sameIdentity = step.identityBefore->presetName == step.identityAfter->presetName
                              && step.identityBefore->seed == step.identityAfter->seed;

    if (! step.values.empty() || ! sameIdentity)
        push (std::move (step));

    return true;
}

void EditHistory::push (Step step)
{
    redoSteps.clear();
    undoSteps.push_back (std::move (step));

    // The redo stack is empty here and undo and redo only shift steps across, so both stacks
    // together never exceed maxSteps.
    while (undoSteps.size() > maxSteps)
        undoSteps.pop_front();
}

bool EditHistory::undo()
{
    forgetStepsOfReplacedState();

    if (undoSteps.empty())
        return false;

    move (undoSteps, redoSteps, false);
    return true;
}

bool EditHistory::redo()
{
    forgetStepsOfReplacedState();

    if (redoSteps.empty())
        return false;

    move (redoSteps, undoSteps, true);
    return true;
}

void EditHistory::move (std::deque<Step>& from, std::deque<Step>& to, bool forward)
{
    // With A and B done, undo leaves A to undo and B to redo; a new edit C then gives A, C and
    // nothing to redo.
    auto step = std::move (from.back());
    from.pop_back();

    send (step.values, forward);

    // The name and the seed are no parameters: they come back with a state that carries the
    // values just sent, so the parameters do not move again.
    if (const auto& identity = forward ? step.identityAfter : step.identityBefore)
        state.setPresetNameAndSeed (identity->presetName, identity->seed);

    to.push_back (std::move (step));
    listeners.call ([] (Listener& l) { l.patternRestoredFromHistory(); });
}

void EditHistory::clear()
{
    undoSteps.clear();
    redoSteps.clear();
}

void EditHistory::send (const std::vector<ValueChange>& values, bool forward)
{
    const auto& all = getParameters();

    // All gestures open before the first value changes and close after the last, so the host sees
    // the step's changes as overlapping, not as separate edits.
    for (const auto& v : values)
        all[(size_t) v.index].parameter->beginChangeGesture();

    for (const auto& v : values)
    {
        const auto& p = all[(size_t) v.index];
        const auto value = forward ? v.after : v.before;
        p.parameter->setValueNotifyingHost (p.parameter->convertTo0to1 (value));

        // The parameter state keeps the value of the normalised round trip, which can differ
        // by a rounding step; the live value takes the exact value, as a restore does.
        if (p.liveValue->load() != value)
            p.liveValue->store (value);
    }

    for (const auto& v : values)
        all[(size_t) v.index].parameter->endChangeGesture();
}
