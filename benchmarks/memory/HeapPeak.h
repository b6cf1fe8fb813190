#pragma once

#include <cstddef>

// Counts the bytes the C allocator hands out in this process (malloc, calloc, realloc and the
// aligned forms, which operator new and the framework's heap blocks use alike), and the most
// held at any one time since the last reset. Linked only into the memory benchmark.
namespace HeapPeak
{
    std::size_t bytesInUse() noexcept;

    // The most bytes held at once since resetPeak() (or the start of the process).
    std::size_t peakBytes() noexcept;
    void resetPeak() noexcept;
}
