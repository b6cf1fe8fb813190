#pragma once

#include <atomic>

// Where the engine finds the live value of each parameter: by its position in host order
// (ParameterPositions), once, while the engine is bound; then read through the pointer on the
// audio thread. The plug-in implements it over its parameter state, renders over a pattern's
// values, tests over a plain table.
class LiveValues
{
public:
    virtual ~LiveValues() = default;

    // The live value at this position, 0 to ParameterPositions::count - 1.
    virtual std::atomic<float>& at (int position) const = 0;
};
