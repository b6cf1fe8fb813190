/*
 * Turns a note's bar and place in the bar into a delay in quarter notes: delayOf gets the phase
 * from phaseOf, which builds on barOfPeriod, and scales valueAt by the depth.
 */
#include "PushPullWave.h"

#include "TurnSine.h"

#include <algorithm>

double PushPullWave::valueAt (const Humanisation& h, double phase) noexcept
{
    const auto value = h.sineWave ? TurnSine::of (phase) : 2.0 * phase - 1.0;
    return h.inverted ? -value : value;
}

int PushPullWave::barOfPeriod (const Humanisation& h, std::int64_t bar) noexcept
{
    const auto period = static_cast<std::int64_t> (std::max (h.periodInBars, 1));
    // The remainder takes the sign of the dividend: one bar before the origin with a period of 4
    // gives -1, which becomes bar 3.
    const auto inPeriod = (bar - h.waveOriginBar) % period;
    return static_cast<int> (inPeriod < 0 ? inPeriod + period : inPeriod);
}

double PushPullWave::phaseOf (const Humanisation& h, std::int64_t bar, double fractionOfBar) noexcept
{
    const auto period = static_cast<double> (std::max (h.periodInBars, 1));
    const auto phase = (static_cast<double> (barOfPeriod (h, bar)) + fractionOfBar) / period;
    return phase >= 0.0 && phase < 1.0 ? phase : 0.0;
}

double PushPullWave::delayOf (const Humanisation& h, std::int64_t bar, double fractionOfBar, double step) noexcept
{
    if (! (h.depth > 0.0))
        return 0.0;

    // Half the limit, because the factor below reaches 2: a step of 1 caps depth at 0.1 and the
    // delay at 0.2.
    const auto depth = std::min (h.depth, 0.5 * maxDelayInSteps * step);
    return depth * (1.0 + valueAt (h, phaseOf (h, bar, fractionOfBar)));
}
