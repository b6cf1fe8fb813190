/*
 * Builds the position a playing host would report.
 */
#include "ScriptedPlayHead.h"

#include <cmath>

juce::AudioPlayHead::PositionInfo ScriptedPlayHead::playing (double ppq, double bpm, int numerator, int denominator)
{
    PositionInfo info;
    const auto barLength = numerator * 4.0 / denominator;
    info.setIsPlaying (true);
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { numerator, denominator });
    info.setPpqPosition (ppq);
    // The small term absorbs rounding just below a bar line: in 4/4, 7.9999999999 gives 8, not 4.
    info.setPpqPositionOfLastBarStart (std::floor (ppq / barLength + 1.0e-9) * barLength);
    return info;
}
