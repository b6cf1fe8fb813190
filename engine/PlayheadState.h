#pragma once

#include "pattern/PatternSize.h"

#include <array>
#include <atomic>
#include <cstddef>

// Where playback is, for the editor to show: the beat of each row whose step holds the
// transport position, and the bar of each beat's cycle that is playing. The audio thread
// writes it with relaxed atomic stores after each block (no lock, no allocation, no message);
// the editor reads it on a timer. Indices count from 0; -1 means nothing is playing there.
class PlayheadState
{
public:
    PlayheadState() noexcept
    {
        for (auto& beat : currentBeat)
            beat.store (-1, std::memory_order_relaxed);

        for (auto& bar : currentBar)
            bar.store (0, std::memory_order_relaxed);

        waveBar.store (-1, std::memory_order_relaxed);
    }

    void setCurrentBeat (int row, int beat) noexcept { currentBeat[(std::size_t) row].store (beat, std::memory_order_relaxed); }
    int getCurrentBeat (int row) const noexcept { return currentBeat[(std::size_t) row].load (std::memory_order_relaxed); }

    void setCurrentBar (int row, int beat, int bar) noexcept { currentBar[index (row, beat)].store (bar, std::memory_order_relaxed); }
    int getCurrentBar (int row, int beat) const noexcept { return currentBar[index (row, beat)].load (std::memory_order_relaxed); }

    // The bar of the push-pull wave's period that is playing, from 0; -1 while stopped or
    // while "humanise" is off.
    void setWaveBar (int bar) noexcept { waveBar.store (bar, std::memory_order_relaxed); }
    int getWaveBar() const noexcept { return waveBar.load (std::memory_order_relaxed); }

    // Whether fill is on at the block's end, from the fill parameter or the fill key held.
    void setFillOn (bool on) noexcept { fillOn.store (on, std::memory_order_relaxed); }
    bool isFillOn() const noexcept { return fillOn.load (std::memory_order_relaxed); }

private:
    static std::size_t index (int row, int beat) noexcept { return static_cast<std::size_t> (row * PatternSize::numBeats + beat); }

    std::array<std::atomic<int>, PatternSize::numRows> currentBeat;
    std::array<std::atomic<int>, PatternSize::numRows * PatternSize::numBeats> currentBar;
    std::atomic<int> waveBar;
    std::atomic<bool> fillOn { false };
};
