#pragma once

#include "EditorFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The "fill" switch below the tabs: held down with the mouse, it holds the fill parameter on,
// as one host gesture from the press to the release (a performance, recorded by hosts as
// automation, never an undo step). It lights while fill is on by any means: held here, the
// parameter on (automation), or the fill key held on the keyboard, as the audio thread last
// published. Message thread only.
class FillButton : public juce::Component
{
public:
    explicit FillButton (EditorFeed& feed);

    // Ends a hold that is still on (the editor closed under the mouse).
    ~FillButton() override;

    bool isLit() const noexcept { return held || fillValue->load() >= 0.5f || published; }
    bool isHeld() const noexcept { return held; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void hold (bool on);

    // Whether fill was on at the end of the last block played (from the feed's playhead).
    void showFillPublished (bool on);

    juce::RangedAudioParameter& fill;
    std::atomic<float>* const fillValue;
    bool held = false, published = false;
    bool shownLit = false;   // what the face shows, updated with each change it follows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FillButton)
};
