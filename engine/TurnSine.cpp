#include "TurnSine.h"

#include <cmath>

namespace
{
    constexpr double halfPi = 1.5707963267948966;

    // Taylor series to the 15th power (sine) and the 16th (cosine), for |x| <= pi / 4, where
    // the first term left out is below 1e-17 of the result.
    double sineNearZero (double x) noexcept
    {
        const auto x2 = x * x;
        return x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0
               + x2 * (-1.0 / 39916800.0 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0))))))));
    }

    double cosineNearZero (double x) noexcept
    {
        const auto x2 = x * x;
        return 1.0 + x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0 + x2 * (-1.0 / 3628800.0
               + x2 * (1.0 / 479001600.0 + x2 * (-1.0 / 87178291200.0 + x2 * (1.0 / 20922789888000.0))))))));
    }

    // sin (pi / 2 * r) and cos (pi / 2 * r) for r in [0, 1): the half nearer the quarter turn
    // through the other function (1 - r is exact there).
    double sineOfQuarterFraction (double r) noexcept
    {
        return r <= 0.5 ? sineNearZero (r * halfPi) : cosineNearZero ((1.0 - r) * halfPi);
    }

    double cosineOfQuarterFraction (double r) noexcept
    {
        return r <= 0.5 ? cosineNearZero (r * halfPi) : sineNearZero ((1.0 - r) * halfPi);
    }
}

double TurnSine::of (double turns) noexcept
{
    // An odd function: a negative phase is taken as positive, where the split below is exact.
    if (turns < 0.0)
        return -of (-turns);

    // Quarter turns, split exactly into a whole quadrant and the fraction within it.
    const auto quarters = turns * 4.0;
    const auto whole = std::floor (quarters);
    const auto r = quarters - whole;

    switch (static_cast<int> (std::fmod (whole, 4.0)))
    {
        case 0:  return sineOfQuarterFraction (r);
        case 1:  return cosineOfQuarterFraction (r);
        case 2:  return -sineOfQuarterFraction (r);
        default: return -cosineOfQuarterFraction (r);
    }
}
