#pragma once

#include <array>
#include <cstdint>

// A row's decisions through one block: whether its last decided beat played before the block,
// and each sample where a beat was decided in it, with the outcome (the last of that sample).
// The row below reads it as it plays the same block, so it sees the decision of the row above
// at the sample of its own beat, as if the rows decided sample by sample in order.
class DecisionLog
{
public:
    // A block holds at most this many samples, so at most this many entries.
    static constexpr int capacity = 2048;

    // A new block: what was last decided carries over.
    void beginBlock() noexcept
    {
        before = lastPlayed();
        count = 0;
    }

    // A start or jump: nothing has played.
    void forget() noexcept
    {
        before = false;
        count = 0;
    }

    void add (std::int64_t sample, bool played) noexcept
    {
        if (count > 0 && entries[(std::size_t) count - 1].sample >= sample)
            entries[(std::size_t) count - 1] = { entries[(std::size_t) count - 1].sample, played };
        else if (count < capacity)
            entries[(std::size_t) count++] = { sample, played };
        else
            entries[(std::size_t) count - 1] = { sample, played };
    }

    bool lastPlayed() const noexcept { return count > 0 ? entries[(std::size_t) count - 1].played : before; }

    // Reads the log in order of samples: each call's sample at or after the previous call's.
    class Reader
    {
    public:
        explicit Reader (const DecisionLog* logToRead = nullptr) noexcept : log (logToRead) {}

        // Whether the last beat decided at or before `sample` played; false with no log.
        bool playedAt (std::int64_t sample) noexcept
        {
            if (log == nullptr)
                return false;

            while (next < log->count && log->entries[(std::size_t) next].sample <= sample)
                ++next;

            return next > 0 ? log->entries[(std::size_t) next - 1].played : log->before;
        }

    private:
        const DecisionLog* log;
        int next = 0;
    };

private:
    struct Entry
    {
        std::int64_t sample;
        bool played;
    };

    std::array<Entry, capacity> entries {};
    int count = 0;
    bool before = false;
};
