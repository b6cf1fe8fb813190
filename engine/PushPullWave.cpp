#include "PushPullWave.h"

#include <algorithm>
#include <cmath>

double PushPullWave::valueAt (const Humanisation& h, double phase) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    const auto value = h.sineWave ? std::sin (twoPi * phase) : 2.0 * phase - 1.0;
    return h.inverted ? -value : value;
}

double PushPullWave::phaseOf (const Humanisation& h, std::int64_t bar, double fractionOfBar) noexcept
{
    const auto period = static_cast<std::int64_t> (std::max (h.periodInBars, 1));
    auto barOfPeriod = (bar - h.waveOriginBar) % period;
    if (barOfPeriod < 0)
        barOfPeriod += period;

    const auto phase = (static_cast<double> (barOfPeriod) + fractionOfBar) / static_cast<double> (period);
    return phase >= 0.0 && phase < 1.0 ? phase : 0.0;
}

double PushPullWave::delayOf (const Humanisation& h, std::int64_t bar, double fractionOfBar, double step) noexcept
{
    if (! (h.depth > 0.0))
        return 0.0;

    const auto depth = std::min (h.depth, 0.5 * maxDelayInSteps * step);
    return depth * (1.0 + valueAt (h, phaseOf (h, bar, fractionOfBar)));
}
