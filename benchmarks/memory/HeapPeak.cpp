/*
 * Replaces the C allocation functions for the whole process and keeps two atomic counters, the
 * bytes now in use and the highest value that count has reached. Each replacement calls glibc's
 * own entry point, then passes the block to added() or removed(). A caller measures by reading
 * bytesInUse(), calling resetPeak(), doing the work and subtracting the first reading from
 * peakBytes().
 */
#include "HeapPeak.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>

// glibc's own allocator entry points: the replacements below forward to them and count what
// each block really occupies (its usable size).
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
    std::atomic<std::size_t> inUse { 0 };
    std::atomic<std::size_t> peak { 0 };

    void added (void* block) noexcept
    {
        if (block == nullptr)
            return;

        // fetch_add returns the count from before the addition, so the size is added again to get
        // this thread's new total.
        const auto now = inUse.fetch_add (malloc_usable_size (block), std::memory_order_relaxed) + malloc_usable_size (block);
        auto highest = peak.load (std::memory_order_relaxed);

        // A failed exchange reloads `highest`, so the loop ends once this total is stored or
        // another thread has stored one at least as high. With a peak of 200, a total of 300
        // replaces it and 150 leaves it.
        while (now > highest && ! peak.compare_exchange_weak (highest, now, std::memory_order_relaxed))
        {
        }
    }

    void removed (void* block) noexcept
    {
        if (block != nullptr)
            inUse.fetch_sub (malloc_usable_size (block), std::memory_order_relaxed);
    }
}

std::size_t HeapPeak::bytesInUse() noexcept { return inUse.load(); }
std::size_t HeapPeak::peakBytes() noexcept { return peak.load(); }
void HeapPeak::resetPeak() noexcept { peak.store (inUse.load()); }

extern "C"
{
    void* malloc (std::size_t size)
    {
        auto* block = __libc_malloc (size);
        added (block);
        return block;
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        auto* block = __libc_calloc (count, size);
        added (block);
        return block;
    }

    void* realloc (void* old, std::size_t size)
    {
        // Uncounted first, because the old block's size can't be read once realloc has released
        // it.
        removed (old);
        auto* block = __libc_realloc (old, size);

        // A failed realloc keeps the old block.
        added (block != nullptr || size == 0 ? block : old);
        return block;
    }

    void free (void* block)
    {
        removed (block);
        __libc_free (block);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        auto* block = __libc_memalign (alignment, size);
        added (block);
        return block;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        // Goes through memalign above, which counts the block once.
        return memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        auto* block = memalign (alignment, size);

        if (block == nullptr)
            return ENOMEM;

        *result = block;
        return 0;
    }
}
