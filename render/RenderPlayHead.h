#pragma once

#include "render/RenderSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The transport of an offline render: playing from quarter note 0 at a constant tempo and
// time signature, placed at whatever sample the renderer moves it to before each block.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    explicit RenderPlayHead (const RenderSettings& settings);

    void moveTo (juce::int64 samplePosition) noexcept { position = samplePosition; }
    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    RenderSettings settings;
    juce::int64 position = 0;
    bool playing = true;
};
