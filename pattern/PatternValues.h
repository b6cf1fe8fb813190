#pragma once

#include "pattern/LiveValues.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// A pattern on its own: every parameter's value, in host order, and the seed of the
// probability draws, without the plug-in's parameter objects. The engine binds to it as it
// binds to the plug-in's live values (each value an atomic it reads), so the engine plays it
// exactly as the plug-in plays the same values. Used by offline renders; stored XML becomes
// one through StateTree::patternOf.
class PatternValues : public LiveValues
{
public:
    // A new pattern: every parameter at its default, the default seed.
    PatternValues();
    PatternValues (const PatternValues& other);
    PatternValues& operator= (const PatternValues& other);

    std::atomic<float>& at (int position) const override { return values[(size_t) position]; }

    // By ID (a parameter of the catalogue; anything else is ignored or reads 0) or by position
    // in host order. Values are taken as given, as the plug-in's live values take them.
    float get (const juce::String& id) const;
    void set (const juce::String& id, float value);
    float getAt (int position) const noexcept { return values[(size_t) position].load (std::memory_order_relaxed); }
    void setAt (int position, float value) noexcept { values[(size_t) position].store (value, std::memory_order_relaxed); }

    std::uint32_t getSeed() const noexcept { return seed; }
    void setSeed (std::uint32_t newSeed) noexcept { seed = newSeed; }

private:
    std::unique_ptr<std::atomic<float>[]> values;
    std::uint32_t seed;
};
