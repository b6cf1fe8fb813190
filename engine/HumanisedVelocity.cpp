#include "HumanisedVelocity.h"

#include "BeatChance.h"

#include <cmath>

namespace
{
    using Stream = BeatChance::Stream;

    // -1 to 1, of the chosen shape.
    float variation (const Humanisation& h, const HumanisedVelocity::Place& p) noexcept
    {
        const auto draw = [&p] (Stream stream, int beat, std::int64_t bar)
        { return BeatChance::draw (stream, p.seed, p.row, beat, bar); };

        if (h.shape == Humanisation::drift)
        {
            // The row's level wanders: a random level every few bars, joined by straight lines.
            const auto step = p.barsPlayed / Humanisation::barsPerDriftStep;
            const auto within = static_cast<float> (p.barsPlayed % Humanisation::barsPerDriftStep)
                                / static_cast<float> (Humanisation::barsPerDriftStep);
            const auto from = draw (Stream::velocityDrift, 0, step) * 2.0f - 1.0f;
            const auto to = draw (Stream::velocityDrift, 0, step + 1) * 2.0f - 1.0f;
            return from + (to - from) * within;
        }

        const auto first = draw (Stream::velocity, p.beatNumber, p.barsPlayed);

        if (h.shape == 1)   // the sum of two draws: small changes often, large ones rarely
            return first + draw (Stream::velocityCentre, p.beatNumber, p.barsPlayed) - 1.0f;

        return first * 2.0f - 1.0f;
    }
}

int HumanisedVelocity::of (const Humanisation& h, int velocity, const Place& p) noexcept
{
    if (velocity <= 0)
        return velocity;

    auto change = h.spread * variation (h, p);

    if (BeatChance::draw (Stream::pop, p.seed, p.row, p.beatNumber, p.barsPlayed) < h.popChance)
        change += h.popBoost;

    if (h.emphasiseOne && p.beatNumber == 1)
        change += Humanisation::oneAccent;

    if (h.emphasiseTheCount && p.onCount)
        change += Humanisation::countAccent;

    const auto v = static_cast<int> (std::lround (static_cast<float> (velocity) + change));
    return v < 1 ? 1 : (v > 127 ? 127 : v);
}

bool HumanisedVelocity::startsOnCount (int beatIndex, float beatsPerBar, TimeSignature timeSignature) noexcept
{
    // Beat i starts i / n of the way through the bar, that is at count i x numerator / n;
    // with n in halves, on a count when 2 i x numerator is a multiple of 2 n.
    const auto halves = static_cast<std::int64_t> (std::lround (beatsPerBar * 2.0f));
    return halves > 0 && (2 * static_cast<std::int64_t> (beatIndex) * timeSignature.numerator) % halves == 0;
}
