#pragma once

#include "LiveValues.h"

#include <memory>
#include <vector>

// One beat of a rhythm row: its live values, its own bar cycle and its unswung position.
class Beat
{
public:
    Beat();

    // Looks up the beat's live values; runs once, while the processor is constructed.
    void bind (const LiveValues& values);

    int rhythmIndex = 0;
    int beatNumber = 1;
    int barCounter = 0;
    std::atomic<float>* beatOnOff = nullptr;
    std::vector<std::atomic<float>*> barOnOff;
    std::vector<std::atomic<float>*> barVelocity;
    std::atomic<float>* swing = nullptr;
    std::atomic<float>* velocity = nullptr;
    std::atomic<float>* barsToRepeatOver = nullptr;
    std::atomic<float>* probability = nullptr;
    std::atomic<float>* ratchet = nullptr;
    // The last ratchet part queued, as bar x 8 + part (-1: none since the transport started).
    std::int64_t lastPartQueued = -1;
    float length = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    float step = 0.0f;
};
