#pragma once

#include "pattern/LiveValues.h"

#include <atomic>
#include <cstdint>

// What the "humanise" switch and the twelve global humanisation and push-pull parameters ask
// of one block, as plain values: the velocity's random spread, pops and accents, and the
// push-pull wave that moves notes behind the beat and back over a number of bars.
struct Humanisation
{
    bool on = false;

    // Velocity, in velocity steps.
    float spread = 0.0f;        // the largest random change either way
    int shape = 0;              // 0 uniform, 1 centre-weighted, 2 drifting from bar to bar
    float popChance = 0.0f;     // the chance of a pop, per note
    float popBoost = 0.0f;      // what a pop adds
    bool emphasiseOne = false;  // accent every row's first beat of the bar
    bool emphasiseTheCount = false;   // accent the beats that start on a count of the meter

    // Push-pull.
    bool sineWave = true;       // else the rising ramp
    bool inverted = false;
    double depth = 0.0;         // in quarter notes: notes move between 0 and twice this behind the beat
    int periodInBars = 1;
    bool restartsAtJumps = false;     // else the wave follows the song's bars
    std::int64_t waveOriginBar = 0;   // the run's bar where the wave's period begins

    static constexpr float maxSpread = 40.0f;
    static constexpr float maxPopChance = 0.2f;
    static constexpr float maxPopBoost = 24.0f;
    static constexpr float oneAccent = 10.0f;
    static constexpr float countAccent = 6.0f;
    static constexpr double maxDepth = 1.0 / 32.0;   // a 128th note; doubled by "magnitude"
    static constexpr int maxPeriodInBars = 32;
    static constexpr int drift = 2;
    static constexpr int barsPerDriftStep = 4;
};

// The live values of the switch and the twelve parameters, read once per block.
class HumanisationSettings
{
public:
    // Looks up the thirteen live values (construction time only).
    void bind (const LiveValues& values);

    // The settings of a block; with "humanise" off a single relaxed load.
    Humanisation read() const noexcept;

private:
    std::atomic<float>* humanise = nullptr;
    std::atomic<float>* scalingFactor = nullptr;
    std::atomic<float>* functionSetting = nullptr;
    std::atomic<float>* popThreshold = nullptr;
    std::atomic<float>* popScalingFactor = nullptr;
    std::atomic<float>* emphasiseOne = nullptr;
    std::atomic<float>* emphasiseTheCount = nullptr;
    std::atomic<float>* sineSwing = nullptr;
    std::atomic<float>* phaseInvert = nullptr;
    std::atomic<float>* magnitude = nullptr;
    std::atomic<float>* swingReset = nullptr;
    std::atomic<float>* pwm = nullptr;
    std::atomic<float>* rateOfSwingInBars = nullptr;
};
