#include "EditHistory.h"

#include "pattern/ParameterPositions.h"

EditHistory::EditHistory (EditableState& s)
    : state (s),
      parameters (s.getInstanceParameters()),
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

void EditHistory::apply (const juce::String& name, const std::vector<Change>& changes)
{
    forgetStepsOfReplacedState();
    Step step { name, {}, {}, {} };

    for (const auto& change : changes)
    {
        const auto index = InstanceParameters::positionOf (change.parameterId);

        if (index < 0)
        {
            jassertfalse;
            continue;
        }

        const auto before = parameters.liveValueAt (index).load();

        if (before != change.value)
            step.values.push_back ({ index, before, change.value });
    }

    if (step.values.empty())
        return;

    send (step.values, true);
    push (std::move (step));
}

bool EditHistory::recordReplacement (const juce::String& name, const std::function<bool()>& replace)
{
    forgetStepsOfReplacedState();
    std::vector<float> before;
    before.reserve ((size_t) parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
        before.push_back (parameters.liveValueAt (i).load());

    const Identity identityBefore { state.getPresetName(), state.getSeed() };

    if (! replace())
        return false;

    Step step { name, {}, identityBefore, Identity { state.getPresetName(), state.getSeed() } };

    // The reload signal belongs to no pattern: every replacement raises it, and the editor
    // lowers it again, so it changes with every replacement and is no step of its own.
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto after = parameters.liveValueAt (i).load();

        if (i != ParameterPositions::loadSaveState && after != before[(size_t) i])
            step.values.push_back ({ i, before[(size_t) i], after });
    }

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
    auto step = std::move (from.back());
    from.pop_back();

    send (step.values, forward);

    // The name and the seed are no parameters: they come back on their own, leaving the
    // values just sent as they are.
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
    for (const auto& v : values)
        parameters.parameterAt (v.index).beginChangeGesture();

    for (const auto& v : values)
    {
        auto& parameter = parameters.parameterAt (v.index);
        auto& liveValue = parameters.liveValueAt (v.index);
        const auto value = forward ? v.after : v.before;
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));

        // The parameter state keeps the value of the normalised round trip, which can differ
        // by a rounding step; the live value takes the exact value, as a restore does.
        if (liveValue.load() != value)
            liveValue.store (value);
    }

    for (const auto& v : values)
        parameters.parameterAt (v.index).endChangeGesture();
}
