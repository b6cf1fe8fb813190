/*
 * Computes repeatable pseudo-random draws and the decisions built on them. A draw hashes the
 * stream, seed, row, beat and bar and keeps no state, so the order of calls does not matter. The
 * probability test uses one stream and the humanised velocity uses others, so the two do not share
 * a draw.
 */
#include "ReferenceDraws.h"

#include <algorithm>
#include <cmath>

namespace
{
    // SplitMix64's finaliser, as docs/timing.md gives it.
    std::uint64_t mix (std::uint64_t x)
    {
        x = x ^ (x >> 30);
        x = x * 0xBF58476D1CE4E5B9ull;
        x = x ^ (x >> 27);
        x = x * 0x94D049BB133111EBull;
        x = x ^ (x >> 31);
        return x;
    }

    // The numbers docs/timing.md gives for the controls.
    constexpr float spreadAtOne = 40.0f;
    constexpr float popChanceAtOne = 0.2f;
    constexpr float popBoostAtOne = 24.0f;
    constexpr float oneAccent = 10.0f;
    constexpr float countAccent = 6.0f;
    constexpr std::int64_t barsPerDriftLevel = 4;
}

float ReferenceDraws::draw (std::uint64_t stream, std::uint32_t seed, int row, int beatNumber, std::int64_t bar)
{
    // The masks keep each field in its own bits: stream 1, row 2, beat 5 packs to 0x10205.
    const std::uint64_t place = (stream << 16) | ((std::uint64_t) (row & 0xFF) << 8) | (std::uint64_t) (beatNumber & 0xFF);
    const std::uint64_t first = mix ((std::uint64_t) seed * 0x9E3779B97F4A7C15ull + place);
    const std::uint64_t second = mix (first ^ (std::uint64_t) bar);
    // A float holds 24 bits exactly, so the division does not round and the result stays below 1.
    const auto top24 = (std::uint32_t) (second >> 40);
    return (float) top24 / 16777216.0f;
}

bool ReferenceDraws::sounds (float probability, std::uint32_t seed, int row, int beatNumber, std::int64_t bar)
{
    if (probability >= 1.0f)
        return true;
    // Written as a negated comparison so that NaN, which compares false, also returns here.
    if (! (probability > 0.0f))
        return false;
    return draw (Stream::probability, seed, row, beatNumber, bar) < probability;
}

bool ReferenceDraws::startsOnCount (int beatIndex, float beatsPerBar, int numerator)
{
    const auto twiceN = (std::int64_t) std::lround (2.0 * (double) beatsPerBar);   // whole: n is in halves
    // Beat i starts on a count when i * numerator / beatsPerBar is whole; doubling both sides
    // keeps this in integers. With 5.5 beats in 4, beat 1 gives 8 % 11, which is not 0. The zero
    // test comes first to guard the remainder.
    return twiceN > 0 && (2 * (std::int64_t) beatIndex * numerator) % twiceN == 0;
}

int ReferenceDraws::humanisedVelocity (const ReferencePattern::Humanise& controls, int velocity, std::uint32_t seed, int row,
                                       int beatNumber, std::int64_t bar, bool onCount)
{
    // Returns before the clamp below, which would raise a silent 0 to 1.
    if (velocity <= 0)
        return velocity;

    const float spread = spreadAtOne * std::sqrt (controls.scalingFactor);
    const float popChance = popChanceAtOne * controls.popThreshold;
    const float popBoost = popBoostAtOne * controls.popScalingFactor;
    const auto d = [&] (std::uint64_t stream, int beat, std::int64_t b) { return draw (stream, seed, row, beat, b); };

    float x;
    if (controls.functionSetting == 2)
    {
        const auto level = bar / barsPerDriftLevel;
        // Beat 0 stands in for the beat number, so the beats of a row share one drift level within
        // a bar. Bar 5 lies in level 1, a quarter of the way to level 2.
        const float a = d (Stream::drift, 0, level) * 2.0f - 1.0f;
        const float b = d (Stream::drift, 0, level + 1) * 2.0f - 1.0f;
        const float within = (float) (bar % barsPerDriftLevel) / (float) barsPerDriftLevel;
        x = a + (b - a) * within;
    }
    else if (controls.functionSetting == 1)
    {
        const float sum = d (Stream::velocity, beatNumber, bar) + d (Stream::velocitySecond, beatNumber, bar);
        // Two draws add up to 0 to 2, most often near 1, so x gathers around 0.
        x = sum - 1.0f;
    }
    else
    {
        x = d (Stream::velocity, beatNumber, bar) * 2.0f - 1.0f;
    }

    float change = spread * x;
    if (d (Stream::pop, beatNumber, bar) < popChance)
        change = change + popBoost;
    if (controls.emphasiseOne && beatNumber == 1)
        change = change + oneAccent;
    if (controls.emphasiseTheCount && onCount)
        change = change + countAccent;

    const float sum = (float) velocity + change;
    const auto rounded = (long) std::round (sum);   // halves away from zero
    return (int) std::clamp<long> (rounded, 1, 127);
}
