#pragma once

// The size of a pattern: its rows, the most beats a row divides the bar into (1 to 32, in
// halves), and the most bars a beat's cycle runs over. Every count of rows, beats or bars in
// the engine, the state, the editor and the tools comes from here.
namespace PatternSize
{
    constexpr int numRows = 5;
    constexpr int numBeats = 32;
    constexpr int numBars = 32;
}
