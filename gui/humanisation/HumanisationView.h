#pragma once

#include "LevelSlider.h"
#include "PushPullPicture.h"
#include "gui/controls/ChoiceButton.h"
#include "gui/EditorFeed.h"

#include <array>
#include <memory>

// The "humanisation" tab: the switch that lets humanisation act, then its controls in three
// groups — velocity (how much velocities vary and how), accents (pops, beat one, the count)
// and push-pull (the slow wave that holds notes behind the beat and lets them go again, with
// its picture). Every control is one edit. A control and the picture repaint when a value
// they show changes; the picture marks the wave's playing bar from the feed's playhead.
class HumanisationView : public juce::Component
{
public:
    explicit HumanisationView (EditorFeed& feed);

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

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::array<std::unique_ptr<juce::Component>, numControls> controls;
    PushPullPicture picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HumanisationView)
};
