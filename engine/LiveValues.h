#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Where the engine finds the live value of each parameter: looked up by ID once, while the
// engine is bound, then read through the pointer on the audio thread. The plug-in implements
// it over its parameter state, tests over a plain table.
class LiveValues
{
public:
    virtual ~LiveValues() = default;

    // The live value with this ID; nullptr for an ID the implementation does not hold.
    virtual std::atomic<float>* find (const juce::String& id) const = 0;
};
