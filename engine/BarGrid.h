#pragma once

#include "transport/TimeSignature.h"

#include <cstdint>

// The bar lines of one playback run: bar n starts at start (n) quarter notes and lasts
// length (n). Bars are counted from the bar playback started in (bar 0); a time signature
// change starts a new span of bars at a bar index, and the span before it stays valid for the
// bars before that index, so rows that are still finishing the previous bar keep its lines.
class BarGrid
{
public:
    // One time signature, from bar `firstBar` (which starts at `firstBarStart`) on.
    struct Span
    {
        std::int64_t firstBar = 0;
        double firstBarStart = 0.0;
        TimeSignature timeSignature;

        double barLength() const noexcept { return timeSignature.barLength(); }
    };

    // A grid of one time signature whose bar `bar` starts at `barStart`.
    void reset (std::int64_t bar, double barStart, TimeSignature timeSignature) noexcept;

    // The time signature changes from bar `bar` on, which starts at `barStart`.
    void changeFrom (std::int64_t bar, double barStart, TimeSignature timeSignature) noexcept;

    // Moves every bar line by the same number of quarter notes (a loop of whole bars).
    void shift (double quarters) noexcept;

    double start (std::int64_t bar) const noexcept;
    double length (std::int64_t bar) const noexcept { return spanOf (bar).barLength(); }
    TimeSignature timeSignatureOf (std::int64_t bar) const noexcept { return spanOf (bar).timeSignature; }

    // The bar that holds the position; a bar line belongs to the bar it starts. Positions
    // within `lineSlack` below a bar line count as on it (the rounding of doubles).
    std::int64_t barAt (double quarter) const noexcept;

    // Whether the position lies on a bar line (within lineSlack).
    bool isOnBarLine (double quarter) const noexcept;

    const Span& latestSpan() const noexcept { return current; }

    static constexpr double lineSlack = 1.0e-9;

private:
    const Span& spanOf (std::int64_t bar) const noexcept { return bar >= current.firstBar ? current : previous; }

    Span previous, current;
};
