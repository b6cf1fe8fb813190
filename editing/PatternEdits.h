#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Where editor components report what the user changed. One call is one user action (a click,
// a typed entry, a menu choice): every parameter it changes, each with the plain value the
// component stores, and a name for the step ("beat on/off", "rotate row", ...). The receiver
// stores the values into the live values, tells the host and keeps the step for undo.
// Message thread.
class PatternEdits
{
public:
    struct Change
    {
        juce::String parameterId;
        float value;
    };

    virtual ~PatternEdits() = default;

    // Each parameter at most once per edit. Changes to the value a parameter already holds
    // are left out; an edit that changes nothing does nothing at all.
    virtual void apply (const juce::String& name, const std::vector<Change>& changes) = 0;
};
