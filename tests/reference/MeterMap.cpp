/*
 * Turns quarters into bar numbers and back by finding the last section that starts at or before a
 * position and counting bars of its length from there.
 */
#include "MeterMap.h"

#include <cmath>

MeterMap::MeterMap (int numerator, int denominator)
{
    sections.push_back ({ 0, 0.0, numerator, denominator });
}

void MeterMap::changeAt (std::int64_t bar, int numerator, int denominator)
{
    // barStart runs before the push, so the old meter places the new section: 4/4 changed at bar 2
    // starts at quarter 8.
    sections.push_back ({ bar, barStart (bar), numerator, denominator });
}

const MeterMap::Section& MeterMap::sectionOf (std::int64_t bar) const
{
    const Section* found = &sections.front();

    for (const auto& section : sections)
        if (section.firstBar <= bar)
            found = &section;

    return *found;
}

double MeterMap::barStart (std::int64_t bar) const
{
    const auto& section = sectionOf (bar);
    return section.start + static_cast<double> (bar - section.firstBar) * section.barLength();
}

std::int64_t MeterMap::barAt (double quarter) const
{
    const Section* found = &sections.front();

    for (const auto& section : sections)
        if (section.start <= quarter + slack)
            found = &section;

    // Floor, not truncation, puts quarter -1 of 4/4 in bar -1 rather than bar 0.
    return found->firstBar + static_cast<std::int64_t> (std::floor ((quarter - found->start + slack) / found->barLength()));
}

bool MeterMap::isOnBarLine (double quarter) const
{
    return std::abs (quarter - barStart (barAt (quarter))) <= slack;
}
