#include "BeatChance.h"

namespace
{
    // The finaliser of the SplitMix64 generator: every input bit affects every output bit.
    std::uint64_t mix (std::uint64_t x) noexcept
    {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return x;
    }
}

float BeatChance::draw (std::uint32_t seed, int row, int beat, std::int64_t bar) noexcept
{
    return draw (Stream::probability, seed, row, beat, bar);
}

float BeatChance::draw (Stream stream, std::uint32_t seed, int row, int beat, std::int64_t bar) noexcept
{
    // Row and beat fit in 16 bits together, the stream above them (the probability stream is
    // 0, so its draws are what they always were); each stage mixes before the next input is
    // added, so neighbouring bars, beats, streams and seeds give unrelated values.
    const auto place = (static_cast<std::uint64_t> (stream) << 16) | (static_cast<std::uint64_t> (row & 0xff) << 8)
                       | static_cast<std::uint64_t> (beat & 0xff);
    auto h = mix (static_cast<std::uint64_t> (seed) * 0x9E3779B97F4A7C15ull + place);
    h = mix (h ^ static_cast<std::uint64_t> (bar));

    // The top 24 bits: exactly representable in a float, and strictly below 1.
    return static_cast<float> (h >> 40) * (1.0f / 16777216.0f);
}

bool BeatChance::sounds (float probability, std::uint32_t seed, int row, int beat, std::int64_t bar) noexcept
{
    if (probability >= 1.0f)
        return true;

    if (! (probability > 0.0f))
        return false;

    return draw (seed, row, beat, bar) < probability;
}
