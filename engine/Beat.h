#pragma once

#include "BeatCondition.h"
#include "pattern/LiveValues.h"
#include "pattern/PatternSize.h"

#include <array>
#include <cstdint>

// One beat of a rhythm row: its live values and its own bar cycle.
class Beat
{
public:
    Beat (int rhythmIndex, int beatNumber);

    // Looks up the beat's live values; runs once, while the engine is bound.
    void bind (const LiveValues& values);

    int getBeatNumber() const noexcept { return beatNumber; }

    // The bar of the beat's cycle that plays now, from 0.
    int getBarCounter() const noexcept { return barCounter; }
    void restartCycle() noexcept { barCounter = 0; }

    // The next bar: the counter goes back to 0 once it reaches the cycle's length.
    void advanceCycle() noexcept;

    bool isOn() const noexcept { return beatOnOff->load() != 0.0f; }
    bool isBarOn (int bar) const noexcept { return barOnOff[(std::size_t) bar]->load() != 0.0f; }
    float getBarVelocity (int bar) const noexcept { return barVelocity[(std::size_t) bar]->load(); }
    float getSwing() const noexcept { return swing->load(); }
    const std::atomic<float>* getSwingValue() const noexcept { return swing; }
    float getVelocity() const noexcept { return velocity->load(); }
    float getBarsToRepeatOver() const noexcept { return barsToRepeatOver->load(); }
    float getProbability() const noexcept { return probability->load(); }
    float getLength() const noexcept { return length->load(); }

    // The condition as a whole number of 0 to 8 whatever was stored (0, always, for anything else).
    BeatCondition getCondition() const noexcept { return BeatConditions::of (condition->load (std::memory_order_relaxed)); }

    // The ratchet as a count of 1 to 8 whatever was stored.
    int getRatchet() const noexcept;

private:
    int rhythmIndex;
    int beatNumber;
    int barCounter = 0;
    std::atomic<float>* beatOnOff = nullptr;
    std::array<std::atomic<float>*, PatternSize::numBars> barOnOff {};
    std::array<std::atomic<float>*, PatternSize::numBars> barVelocity {};
    std::atomic<float>* swing = nullptr;
    std::atomic<float>* velocity = nullptr;
    std::atomic<float>* barsToRepeatOver = nullptr;
    std::atomic<float>* probability = nullptr;
    std::atomic<float>* ratchet = nullptr;
    std::atomic<float>* length = nullptr;
    std::atomic<float>* condition = nullptr;
};
