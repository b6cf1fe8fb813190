/*
 * Draws a rendered pattern as text by dividing each bar into equal cells and testing a track's
 * notes against each cell. The grid is fixed first from the render's settings, then bars are
 * printed in groups, each with a header and one line per track. Note counts and a legend close the
 * text.
 */
#include "render/PianoRoll.h"

namespace
{
    // A note starting in the cell wins over one held into it, so the loop can't stop at the first
    // held note. A note's end is exclusive: with cells of 240 ticks, a note from 0 to 240 marks
    // the first cell but not the second.
    char cellCharacter (const std::vector<RenderedPattern::Note>& notes, int cellStart, int cellEnd)
    {
        auto held = false;

        for (const auto& note : notes)
        {
            if (note.startTick >= cellStart && note.startTick < cellEnd)
                return 'x';

            held = held || (note.startTick < cellStart && cellStart < note.endTick);
        }

        return held ? '-' : '.';
    }
}

juce::String PianoRoll::draw (const RenderedPattern& pattern)
{
    const auto& settings = pattern.getSettings();
    const auto& tracks = pattern.getTracks();

    // Sixteenth notes, or the time signature's own beat when that is shorter.
    const auto cellTicks = juce::jmin (RenderSettings::ticksPerQuarterNote / 4,
                                       RenderSettings::ticksPerQuarterNote * 4 / settings.denominator);
    const auto cellsPerBar = settings.ticksPerBar() / cellTicks;
    // 4/4 gives 3840 / 240 = 16 cells a bar, so 4 bars a line. 32/4 gives 128 cells, where the
    // division yields 0; the minimum of 1 keeps the bar loop advancing.
    const auto barsPerLine = juce::jmax (1, maxCellsPerLine / cellsPerBar);
    const auto barsShown = juce::jmin (settings.bars, maxBarsShown);

    if (tracks.empty())
        return "(every row is switched off: nothing was played)\n";

    auto labelWidth = 4;
    for (const auto& track : tracks)
        labelWidth = juce::jmax (labelWidth, track.name.length() + 1);

    juce::String text;

    for (int firstBar = 0; firstBar < barsShown; firstBar += barsPerLine)
    {
        const auto lastBar = juce::jmin (firstBar + barsPerLine, barsShown);

        // Bar numbers above each bar's first cell.
        auto header = juce::String ("bar").paddedRight (' ', labelWidth + 1);
        // The extra column matches the '|' drawn before each bar's cells.
        for (int bar = firstBar; bar < lastBar; ++bar)
            header << juce::String (bar + 1).paddedRight (' ', cellsPerBar + 1);
        text << header.trimEnd() << "\n";

        for (const auto& track : tracks)
        {
            auto line = track.name.paddedRight (' ', labelWidth);

            for (int bar = firstBar; bar < lastBar; ++bar)
            {
                line << "|";

                for (int cell = 0; cell < cellsPerBar; ++cell)
                {
                    const auto start = bar * settings.ticksPerBar() + cell * cellTicks;
                    line << juce::String::charToString (cellCharacter (track.notes, start, start + cellTicks));
                }
            }

            text << line << "|\n";
        }

        text << "\n";
    }

    if (barsShown < settings.bars)
        text << "(first " << barsShown << " of " << settings.bars << " bars shown)\n";

    // Counts cover the whole render, including bars past those drawn.
    juce::StringArray counts;
    for (const auto& track : tracks)
        counts.add (track.name + ": " + juce::String ((int) track.notes.size()));

    text << "notes: " << counts.joinIntoString (", ") << "\n"
         << "one column is " << (cellTicks == RenderSettings::ticksPerQuarterNote / 4 ? juce::String ("a sixteenth note")
                                                                                     : "1/" + juce::String (settings.denominator) + " note")
         << "; x a note starts, - a note is held, . silence\n";

    return text;
}
