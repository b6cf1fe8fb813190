#include "BarGrid.h"

#include <cmath>

void BarGrid::reset (std::int64_t bar, double barStart, TimeSignature timeSignature) noexcept
{
    current = { bar, barStart, timeSignature };
    previous = current;
}

void BarGrid::changeFrom (std::int64_t bar, double barStart, TimeSignature timeSignature) noexcept
{
    // The span before the change ends where the new one starts; bars before it keep their
    // lines (a change announced for a bar line already passed moves no earlier bar).
    if (bar > current.firstBar)
        previous = current;

    current = { bar, barStart, timeSignature };
}

void BarGrid::shift (double quarters) noexcept
{
    previous.firstBarStart += quarters;
    current.firstBarStart += quarters;
}

double BarGrid::start (std::int64_t bar) const noexcept
{
    const auto& span = spanOf (bar);
    return span.firstBarStart + static_cast<double> (bar - span.firstBar) * span.barLength();
}

std::int64_t BarGrid::barAt (double quarter) const noexcept
{
    const auto& span = quarter >= current.firstBarStart - lineSlack ? current : previous;
    const auto length = span.barLength();
    auto bar = span.firstBar + static_cast<std::int64_t> (std::floor ((quarter - span.firstBarStart) / length));

    // The division can land a hair on either side of a line.
    if (start (bar + 1) <= quarter + lineSlack)
        ++bar;
    else if (start (bar) > quarter + lineSlack)
        --bar;

    return bar;
}

bool BarGrid::isOnBarLine (double quarter) const noexcept
{
    return std::abs (start (barAt (quarter)) - quarter) <= lineSlack;
}
