#pragma once

#include "gui/EditorParameters.h"
#include <juce_audio_processors/juce_audio_processors.h>

// A small picture of the push-pull wave over the bars of its period, as the parameters set
// it: up is later (a pull), down earlier (a push); one column per bar, and while the
// transport rolls with "humanise" on, the playing bar lit. Message thread only.
class PushPullPicture : public juce::Component
{
public:
    explicit PushPullPicture (const EditorParameters& parameters);

    // The bar of the period that plays, from 0, or -1 when none does; repaints on a change.
    void showPlayingBar (int bar);
    int getPlayingBar() const noexcept { return playingBar; }

    // The bars of the period as the parameters set it now.
    int periodInBars() const;

    void paint (juce::Graphics& g) override;

private:
    std::atomic<float>* const sineSwing;
    std::atomic<float>* const phaseInvert;
    std::atomic<float>* const magnitude;
    std::atomic<float>* const pwm;
    std::atomic<float>* const rateOfSwingInBars;
    std::atomic<float>* const humanise;
    int playingBar = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PushPullPicture)
};
