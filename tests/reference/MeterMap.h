#pragma once

#include <cstdint>
#include <vector>

// A host's meter map: bars counted from bar 0 at quarter 0, each meter change on a bar line.
// The first meter also holds before 0, so the bars of a count-in continue the grid below 0.
struct MeterMap
{
    struct Section
    {
        std::int64_t firstBar;
        double start;   // quarter of its first bar line
        int numerator;
        int denominator;

        double barLength() const { return numerator * 4.0 / denominator; }
    };

    MeterMap (int numerator = 4, int denominator = 4);

    // A new meter from bar `bar` on (after every section so far).
    void changeAt (std::int64_t bar, int numerator, int denominator);

    // The bar a position lies in; a position within `slack` below a bar line counts as on it.
    std::int64_t barAt (double quarter) const;
    double barStart (std::int64_t bar) const;
    double barLength (std::int64_t bar) const { return sectionOf (bar).barLength(); }
    const Section& sectionOf (std::int64_t bar) const;
    bool isOnBarLine (double quarter) const;

    std::vector<Section> sections;

    static constexpr double slack = 1.0e-9;
};
