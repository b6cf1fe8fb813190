#include "ReferencePattern.h"

#include <cmath>
#include <sstream>

int ReferencePattern::Row::numBeatsPlayed() const
{
    return static_cast<int> (std::ceil (beatsPerBar));
}

ReferencePattern ReferencePattern::oneRow()
{
    ReferencePattern pattern;
    for (size_t r = 0; r < pattern.rows.size(); ++r)
    {
        pattern.rows[r].on = r == 0;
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
            if (beat.probability != 1.0f) out << " p " << beat.probability;
            if (beat.ratchet != 1) out << " ratchet " << beat.ratchet;
            if (row.ownLengths) out << " length " << beat.length;
            if (beat.condition != 0) out << " condition " << beat.condition;
            if (beat.barsToRepeatOver != 1)
            {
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
