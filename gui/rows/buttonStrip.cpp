/*
 * Lays out a row's beat buttons for its live beats per bar and switches the note keyboard over
 * them. A resize and a changed beat count both end in layOutBeats. Clicks on the beats go straight
 * to the row; this class's own buttonClicked serves the keyboard alone.
 */
#include "buttonStrip.h"

#include "pattern/BeatsPerBar.h"
#include "gui/controls/Palette.h"
#include "pattern/ParameterIds.h"

buttonStrip::buttonStrip (EditorFeed& feed, int r, juce::Button::Listener& row)
    : selectedNumberOfBeatsValue (feed.parameters().live (ParameterIds::selectedNumberOfBeats (r)))
{
    beatButtons.reserve (PatternSize::numBeats);

    for (int b = 1; b <= PatternSize::numBeats; ++b)
    {
        beatButtons.push_back (std::make_unique<BeatButton> (feed, r, b));
        addAndMakeVisible (*beatButtons.back());
        beatButtons.back()->addListener (&row);
    }

    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, Palette::pink);
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, Palette::pink);
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, Palette::plum);
    // Added after the beats so that it covers them, and hidden until the first click on the note
    // button.
    addChildComponent (keyboard);

    feed.onValueChange (ParameterIds::selectedNumberOfBeats (r), [this] { layOutBeats(); });
}

void buttonStrip::resized()
{
    keyboard.setBounds (getLocalBounds());
    layOutBeats();
}

void buttonStrip::layOutBeats()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Single precision, truncated toward zero; the pixels left over stay empty at the right.
    const auto n = BeatsPerBar::played (selectedNumberOfBeatsValue.load());
    const auto width = static_cast<int> ((static_cast<float> (w) - 2.0f * n) / n);
    const auto visibleCount = BeatsPerBar::shown (n);
    auto x = 0;
    auto remaining = w;

    for (int i = 0; i < static_cast<int> (beatButtons.size()); ++i)
    {
        auto& button = *beatButtons[static_cast<size_t> (i)];
        // A half beat comes out as a narrower last button: for n = 3.5 on 695 pixels the width is
        // 196, three buttons with gaps take 594, and the fourth gets the remaining 101.
        const auto buttonWidth = juce::jmin (remaining, width);
        remaining -= buttonWidth;
        const auto gap = juce::jmin (remaining, 2);
        remaining -= gap;

        button.setBounds (x, 0, buttonWidth, h);
        button.setVisible (i < visibleCount);
        x += buttonWidth + gap;
    }
}

std::optional<juce::Rectangle<int>> buttonStrip::visibleBeatArea (int beat) const
{
    if (beat < 0 || beat >= static_cast<int> (beatButtons.size()) || keyboardShown)
        return std::nullopt;

    const auto& button = *beatButtons[(size_t) beat];

    if (! button.isVisible() || button.getBounds().isEmpty())
        return std::nullopt;

    // Adding the strip's position turns its own coordinates into the parent's, where the row
    // repaints and draws the ring.
    return button.getBounds() + getPosition();
}

void buttonStrip::buttonClicked (juce::Button*)
{
    // The sender is not looked at, so registering this listener with another button would make
    // that one switch the keyboard too.
    keyboardShown = !keyboardShown;
    keyboard.setVisible (keyboardShown);
}
