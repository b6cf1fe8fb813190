#pragma once

// The sine of a phase given in whole turns, sin (2 pi turns), in plain double arithmetic of
// its own: the C libraries' sines differ in their last bits from one system to another, and
// the notes a wave delays must land on the same sample on every system the plug-in runs on.
// Within 2 units in the last place of the true sine; exactly 0, 1 and -1 at the quarter turns.
namespace TurnSine
{
    double of (double turns) noexcept;
}
