#pragma once

#include "LiveValues.h"

#include <memory>
#include <random>

// Holds the global humanisation parameters and a random source a humaniser would draw from.
// Nothing draws from it and the notes do not depend on it.
class HumanisationFunction
{
public:
    // Opens the operating system's random source; the token names it (a device path).
    explicit HumanisationFunction (const std::string& randomSourceToken = "/dev/urandom");

    void bind (const LiveValues& values);

    // False when the operating system's random source could not be opened; the processor
    // still works, since nothing draws numbers yet.
    bool hasRandomSource() const noexcept { return randomSource != nullptr; }

    std::unique_ptr<std::random_device> randomSource;
    bool ready = false;

    std::atomic<float>* emphasiseOne = nullptr;
    std::atomic<float>* emphasiseTheCount = nullptr;
    std::atomic<float>* scalingFactor = nullptr;
    std::atomic<float>* popScalingFactor = nullptr;
    std::atomic<float>* functionSetting = nullptr;
};
