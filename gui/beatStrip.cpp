/*
 * Assembles one rhythm row and switches its beat area between the beats and the bar strips of
 * single beats. Clicks arrive in buttonClicked(), which changes the strips' shown flags; resized()
 * then turns those flags into bounds. The on/off switch is tied to its parameter by an attachment,
 * while the beats per bar and bar count labels have to be refreshed by call.
 */
#include "beatStrip.h"

#include "engine/ParameterIds.h"

beatStrip::beatStrip (std::shared_ptr<juce::AudioProcessorValueTreeState> state, int r)
    : beats (state, r, *this),
      note (state, r),
      repeatOver (state, r),
      beatsPerBarSelector (state, r),
      onOff (state)
{
    beats.keyboardState.addListener (&note);

    addAndMakeVisible (beats);
    addAndMakeVisible (note);
    addAndMakeVisible (repeatOver);
    addAndMakeVisible (beatsPerBarSelector);
    addAndMakeVisible (onOff);

    barStrips.reserve (ParameterIds::numBeats);

    // Beats count from 1 but the vector from 0, so the strip of beat b sits at index b - 1.
    for (int b = 1; b <= ParameterIds::numBeats; ++b)
    {
        barStrips.push_back (std::make_unique<barButtonStrip> (state, r, b));
        addAndMakeVisible (*barStrips.back());
    }

    onOffAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        *state, ParameterIds::rhythmOnOff (r), onOff);

    // A click on the note button reaches both the beats and this row, which closes its bar strips.
    note.addListener (&beats);
    note.addListener (this);

    // A new beats per bar shows at once, not only at the strip's next repaint.
    beatsPerBarSelector.label.onTextChange = [this] { beats.repaint(); };
}

beatStrip::~beatStrip()
{
    // The keyboard state outlives the note button (members go in reverse order): end the
    // registration with the button, as every listener registration ends with its component.
    beats.keyboardState.removeListener (&note);
}

void beatStrip::refreshUnboundLabels()
{
    beatsPerBarSelector.label.showLiveValue();

    for (auto& strip : barStrips)
        strip->showBarCount();
}

void beatStrip::paint (juce::Graphics&)
{
}

void beatStrip::resized()
{
    onOff.setBounds (17, 28, 48, 48);
    beatsPerBarSelector.setBounds (78, 14, 64, 75);
    note.setBounds (156, 31, 42, 42);
    beats.setBounds (211, 11, 695, 81);

    for (auto& strip : barStrips)
    {
        // A strip that is not shown stays a child with empty bounds, so it neither paints nor
        // takes clicks. Shown strips cover the beats exactly; if several are open they share the
        // same area.
        if (strip->shown)
            strip->setBounds (211, 11, 695, 81);
        else
            strip->setBounds (0, 0, 0, 0);
    }
}

void beatStrip::buttonClicked (juce::Button* button)
{
    if (button == &note)
    {
        for (auto& strip : barStrips)
            strip->shown = false;
    }
    else
    {
        // A plain click on a beat opens nothing here; only Alt opens its bar strip.
        if (!juce::ModifierKeys::currentModifiers.isAltDown())
            return;

        // The button's name carries the beat number: "3" opens index 2. A name without a leading
        // number reads as 0 and is turned away by the range check.
        const auto beat = button->getName().getIntValue();

        if (beat < 1 || beat > static_cast<int> (barStrips.size()))
            return;

        barStrips[static_cast<size_t> (beat - 1)]->shown = true;
    }

    repaint();
    // Called directly because the row's own size has not changed, so nothing else would apply the
    // new flags.
    resized();
}
