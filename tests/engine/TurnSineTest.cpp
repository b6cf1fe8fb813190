#include "engine/TurnSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // How many doubles lie between two values of the same sign.
    std::int64_t ulpsBetween (double a, double b)
    {
        std::int64_t ia = 0, ib = 0;
        std::memcpy (&ia, &a, sizeof (a));
        std::memcpy (&ib, &b, sizeof (b));
        return ia > ib ? ia - ib : ib - ia;
    }
}

TEST (TurnSine, IsExactAtTheQuarterTurns)
{
    const struct { double turns, sine; } cases[] = {
        { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, -1.0 },
        { 1.0, 0.0 }, { 1.25, 1.0 }, { -0.25, -1.0 }, { 7.75, -1.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TurnSine::of (c.turns), c.sine) << "turns " << c.turns;
}

// Across the phases a wave uses and beyond, it agrees with a sine computed in long double to
// within two units in the last place (near zero, where an absolute error says more, to 1e-16).
TEST (TurnSine, AgreesWithALongDoubleSine)
{
    constexpr long double twoPi = 6.283185307179586476925286766559L;

    for (int i = -4096; i <= 8192; ++i)
    {
        const auto turns = i / 4096.0 + 1.0 / 7919.0;
        const auto expected = static_cast<double> (std::sin (twoPi * static_cast<long double> (turns)));
        const auto got = TurnSine::of (turns);

        if (std::abs (expected) > 1.0e-2)
            EXPECT_LE (ulpsBetween (got, expected), 2) << "turns " << turns;
        else
            EXPECT_NEAR (got, expected, 1.0e-16) << "turns " << turns;
    }
}
