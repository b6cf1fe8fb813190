#pragma once

#include "LiveValues.h"

#include <memory>
#include <vector>

// Holds the global push-pull swing parameters and the two wave tables a push-pull groove
// would read. No processing step consults it: the notes do not depend on these values.
class PushPullSwing
{
public:
    static constexpr int tableSize = 512;

    PushPullSwing();

    void bind (const LiveValues& values);

    bool ready = false;
    float pi = 3.14159274f;
    std::vector<float> sineTable;
    std::vector<float> rampTable;

    std::atomic<float>* sineSwing = nullptr;
    std::atomic<float>* phaseInvert = nullptr;
    std::atomic<float>* magnitude = nullptr;
    std::atomic<float>* swingReset = nullptr;
    std::atomic<float>* pwm = nullptr;
    std::atomic<float>* rateOfSwingInBars = nullptr;
};
