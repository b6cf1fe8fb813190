#include "render/RenderPlayHead.h"

#include <cmath>

RenderPlayHead::RenderPlayHead (const RenderSettings& renderSettings)
    : settings (renderSettings)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    // Derived from the sample count on every block rather than accumulated, so the
    // position carries no rounding drift however long the render is.
    const auto ppq = static_cast<double> (position) / settings.samplesPerQuarter();
    const auto barLength = settings.quartersPerBar();

    PositionInfo info;
    info.setIsPlaying (playing);
    info.setBpm (settings.bpm);
    info.setTimeSignature (TimeSignature { settings.numerator, settings.denominator });
    info.setTimeInSamples (position);
    info.setTimeInSeconds (static_cast<double> (position) / settings.sampleRate);
    info.setPpqPosition (ppq);
    info.setPpqPositionOfLastBarStart (std::floor (ppq / barLength) * barLength);
    return info;
}
