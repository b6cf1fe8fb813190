/*
 * Works out by arithmetic alone where a block splits at the loop end: one function counts the
 * samples up to it, and the other takes that count to build the report for the rest.
 */
#include "LoopCrossing.h"

#include <cmath>
#include <limits>

std::optional<int> LoopCrossing::samplesToEnd (const Transport& report, double bpm, double sampleRate) noexcept
{
    if (! report.isPlaying || ! report.loop.has_value() || ! report.ppqPosition.has_value() || ! (sampleRate > 0.0))
        return std::nullopt;

    const auto tempo = report.bpm.value_or (bpm);
    const auto quarters = report.loop->end - *report.ppqPosition;

    // Negated so that NaN fails too. Half a quarter note left at 120 BPM and 48000 Hz gives 0.5 *
    // 48000 * 60 / 120 = 12000 samples.
    if (! (quarters > 0.0 && tempo > 0.0))
        return std::nullopt;

    // Within a millionth of a sample of a half counts as a half, as the timeline rounds.
    const auto samples = std::floor (quarters * sampleRate * 60.0 / tempo + 0.5 + 1.0e-6);
    return samples < static_cast<double> (std::numeric_limits<int>::max()) ? std::optional<int> (static_cast<int> (samples)) : std::nullopt;
}

Transport LoopCrossing::fromLoopStart (const Transport& report, int samples) noexcept
{
    auto part = report;
    // Needs a report with a loop, which a count from samplesToEnd implies.
    part.ppqPosition = report.loop->start;
    part.ppqBarStart.reset();

    if (part.timeInSamples.has_value())
        *part.timeInSamples += samples;

    return part;
}
