#include "buttonStrip.h"

#include "gui/controls/Palette.h"
#include "pattern/ParameterIds.h"

#include <cmath>

buttonStrip::buttonStrip (std::shared_ptr<juce::AudioProcessorValueTreeState> state, PatternEdits& edits, int r, juce::Button::Listener& row)
    : selectedNumberOfBeatsValue (state->getRawParameterValue (ParameterIds::selectedNumberOfBeats (r)))
{
    jassert (selectedNumberOfBeatsValue != nullptr);

    beatButtons.reserve (PatternSize::numBeats);

    for (int b = 1; b <= PatternSize::numBeats; ++b)
    {
        beatButtons.push_back (std::make_unique<BeatButton> (state, edits, r, b));
        addAndMakeVisible (*beatButtons.back());
        beatButtons.back()->addListener (&row);
    }

    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, Palette::pink);
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, Palette::pink);
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonArrowColourId, Palette::plum);
    addAndMakeVisible (keyboard);
}

void buttonStrip::paint (juce::Graphics&)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The keyboard follows its flag here rather than being hidden outright: a repaint of the
    // strip under a shown keyboard would otherwise hide it while the flag still says shown,
    // and the next click of the note button would then do nothing visible.
    keyboard.setBounds (0, 0, w, h);
    keyboard.setVisible (keyboardShown);

    // Single precision, truncated toward zero; the pixels left over stay empty at the right.
    const auto n = selectedNumberOfBeatsValue->load();
    const auto width = static_cast<int> ((static_cast<float> (w) - 2.0f * n) / n);
    const auto visibleCount = static_cast<int> (std::ceil (n));
    auto x = 0;
    auto remaining = w;

    for (int i = 0; i < static_cast<int> (beatButtons.size()); ++i)
    {
        auto& button = *beatButtons[static_cast<size_t> (i)];
        const auto buttonWidth = juce::jmin (remaining, width);
        remaining -= buttonWidth;
        const auto gap = juce::jmin (remaining, 2);
        remaining -= gap;

        button.setBounds (x, 0, buttonWidth, h);
        button.setVisible (i < visibleCount);
        x += buttonWidth + gap;
    }
}

void buttonStrip::resized()
{
}

std::optional<juce::Rectangle<int>> buttonStrip::visibleBeatArea (int beat) const
{
    if (beat < 0 || beat >= static_cast<int> (beatButtons.size()) || keyboardShown)
        return std::nullopt;

    const auto& button = *beatButtons[(size_t) beat];

    if (! button.isVisible() || button.getBounds().isEmpty())
        return std::nullopt;

    return button.getBounds() + getPosition();
}

void buttonStrip::buttonClicked (juce::Button*)
{
    keyboardShown = !keyboardShown;
    keyboard.setVisible (keyboardShown);
}
