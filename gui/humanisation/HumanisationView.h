#pragma once

#include "LevelSlider.h"
#include "PushPullPicture.h"
#include "gui/controls/ChoiceButton.h"
#include "engine/PlayheadState.h"

#include <array>
#include <memory>

// The "humanisation" tab: the switch that lets humanisation act, then its controls in three
// groups — velocity (how much velocities vary and how), accents (pops, beat one, the count)
// and push-pull (the slow wave that holds notes behind the beat and lets them go again, with
// its picture). Every control is one edit.
class HumanisationView : public juce::Component
{
public:
    HumanisationView (juce::AudioProcessorValueTreeState& state, PatternEdits& edits);

    // The switch, then the controls in reading order.
    enum Control
    {
        humaniseSwitch,
        velocityAmount,
        velocityShape,
        popRate,
        popStrength,
        accentBeatOne,
        accentTheCount,
        waveDepth,
        waveDoubled,
        waveLength,
        waveShape,
        waveDirection,
        waveRestart,
        numControls
    };

    juce::Component& control (Control c) { return *controls[(size_t) c]; }
    PushPullPicture& getPicture() noexcept { return picture; }

    // The wave's playing bar (the editor's timer calls this); values changed by automation
    // show too.
    void showPlayhead (const PlayheadState& playhead);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::array<std::unique_ptr<juce::Component>, numControls> controls;
    std::array<std::atomic<float>*, numControls> liveValues {};
    std::array<float, numControls> shownValues {};
    PushPullPicture picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HumanisationView)
};
