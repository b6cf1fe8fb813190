/*
 * Builds a starting pattern, writes patterns out as text and keeps the versions of one edited
 * during playback. Each version is a whole pattern paired with the sample it starts at, and a
 * lookup takes the last one that has started. The edited description prints the first pattern in
 * full, then compares the text of neighbouring versions line by line. A new field therefore has to
 * be printed by ReferencePattern::describe before an edit to it can show.
 */
#include "ReferencePattern.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>

int ReferencePattern::Row::numBeatsPlayed() const
{
    // A half beat at the end still plays as a beat: 5.5 gives 6.
    return static_cast<int> (std::ceil (beatsPerBar));
}

ReferencePattern ReferencePattern::oneRow()
{
    ReferencePattern pattern;
    for (size_t r = 0; r < pattern.rows.size(); ++r)
    {
        pattern.rows[r].on = r == 0;
        // Rows that are off get their own notes too, so one switched on later does not share the
        // first row's note.
        pattern.rows[r].note = 36 + static_cast<int> (r);
    }
    return pattern;
}

std::string ReferencePattern::describe() const
{
    std::ostringstream out;
    out << "pattern: seed " << seed << (fill ? ", fill on" : "");

    if (humanise.on)
        out << ", humanised: spread " << humanise.scalingFactor << " shape " << humanise.functionSetting << " pops "
            << humanise.popThreshold << " x " << humanise.popScalingFactor << (humanise.emphasiseOne ? " accent one" : "")
            << (humanise.emphasiseTheCount ? " accent the count" : "");

    for (size_t r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows[r];
        if (! row.on)
            continue;

        out << "\n  row " << r << ": " << row.beatsPerBar << " beats, length " << row.length << (row.ownLengths ? " (each beat its own)" : "")
            << ", note " << row.note << ", channel " << row.channel;

        for (int b = 0; b < row.numBeatsPlayed(); ++b)
        {
            const auto& beat = row.beats[(size_t) b];
            out << "\n    beat " << b + 1 << ": " << (beat.on ? "on" : "off") << " vel " << beat.velocity << " swing " << beat.swing;
            // Values at their defaults are left out here and below, which keeps an ordinary beat's
            // line short.
            if (beat.probability != 1.0f) out << " p " << beat.probability;
            if (beat.ratchet != 1) out << " ratchet " << beat.ratchet;
            if (row.ownLengths) out << " length " << beat.length;
            if (beat.condition != 0) out << " condition " << beat.condition;
            if (beat.barsToRepeatOver != 1)
            {
                // Two bars, the second off at velocity 0.5, print as " cycle 2 [1 off:0.5]".
                out << " cycle " << beat.barsToRepeatOver << " [";
                for (int k = 0; k < beat.barsToRepeatOver; ++k)
                    out << (k > 0 ? " " : "") << (beat.barOn[(size_t) k] ? "" : "off:") << beat.barVelocity[(size_t) k];
                out << "]";
            }
            else if (! beat.barOn[0] || beat.barVelocity[0] != 1.0f)
            {
                out << " bar " << (beat.barOn[0] ? "" : "off:") << beat.barVelocity[0];
            }
        }
    }

    return out.str();
}

EditedPattern::EditedPattern (ReferencePattern first)
{
    // The lowest possible sample puts this version before anything at() can be asked for, negative
    // samples included.
    versions.push_back ({ std::numeric_limits<std::int64_t>::min(), std::move (first) });
}

void EditedPattern::edit (std::int64_t sample, ReferencePattern version)
{
    // Appended without sorting, so samples must not go backwards: at() searches the list by
    // halves.
    versions.push_back ({ sample, std::move (version) });
}

const ReferencePattern& EditedPattern::at (std::int64_t sample) const
{
    // Finds the first version that starts after the sample; the one before it holds. With an edit
    // at 512, sample 511 gets the old version and 512 the new. Of two edits at the same sample,
    // the later added wins.
    const auto later = std::upper_bound (versions.begin(), versions.end(), sample,
                                         [] (std::int64_t s, const auto& version) { return s < version.first; });
    return std::prev (later)->second;
}

std::vector<std::int64_t> EditedPattern::editSamples() const
{
    std::vector<std::int64_t> samples;
    // Starts at 1 because the first version is not an edit.
    for (size_t i = 1; i < versions.size(); ++i)
        samples.push_back (versions[i].first);
    return samples;
}

std::string EditedPattern::describe() const
{
    std::ostringstream out;
    out << first().describe();

    // Each edit as the lines of the pattern it changed (under their row's line).
    const auto linesOf = [] (const ReferencePattern& p)
    {
        std::vector<std::string> lines;
        std::istringstream in (p.describe());
        for (std::string line; std::getline (in, line);)
            lines.push_back (line);
        return lines;
    };

    for (size_t i = 1; i < versions.size(); ++i)
    {
        const auto before = linesOf (versions[i - 1].second);
        out << "\n  edited at sample " << versions[i].first << ":";
        std::string rowLine;

        for (const auto& line : linesOf (versions[i].second))
        {
            const auto isRowLine = line.find ("  row ") == 0;
            if (std::find (before.begin(), before.end(), line) != before.end())
            {
                // An unchanged row line is held back until a changed beat under it needs a
                // heading.
                if (isRowLine)
                    rowLine = line;
                continue;
            }
            if (! isRowLine && ! rowLine.empty())
                out << "\n  " << rowLine;
            // Cleared once used, so a second changed beat does not repeat the heading. A row line
            // that changed prints as itself and needs none.
            rowLine.clear();
            out << "\n  " << line;
        }

        // A row that is off prints no lines, so the comparison above cannot show it going; it is
        // reported from the flags instead.
        for (size_t r = 0; r < versions[i].second.rows.size(); ++r)
            if (versions[i - 1].second.rows[r].on && ! versions[i].second.rows[r].on)
                out << "\n  row " << r << " switched off";
    }
    return out.str();
}
