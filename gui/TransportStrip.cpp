/*
 * Lets the user start, stop and set the free clock, and shows the clock's state. Clicks and typed
 * entries are written to the clock first, then refresh() reads it back, so the boxes show what the
 * clock holds rather than what was typed. A timer runs the same refresh for changes made
 * elsewhere.
 */
#include "TransportStrip.h"

#include "gui/controls/EditableLabelColours.h"
#include "gui/controls/Palette.h"
#include "pattern/NumberText.h"

#include <cmath>

namespace
{
    // Whole tempos lose their decimals, others show two: 120 gives "120", 97.5 gives "97.50".
    juce::String tempoText (double bpm)
    {
        return bpm == std::floor (bpm) ? juce::String (static_cast<int> (bpm)) : juce::String (bpm, 2);
    }

    juce::String meterText (TimeSignature meter)
    {
        return juce::String (meter.numerator) + "/" + juce::String (meter.denominator);
    }

    // Whole digits only (at most three), so "4.5" or "x" is no count.
    int countIn (const juce::String& text)
    {
        // Zero stands for no count: " 12 " gives 12, while "1000" and an empty text give 0.
        const auto trimmed = text.trim();
        return trimmed.isNotEmpty() && trimmed.length() <= 3 && trimmed.containsOnly ("0123456789") ? trimmed.getIntValue() : 0;
    }

    void styleBox (juce::Label& box)
    {
        // A single click opens the box, and losing the focus keeps the entry instead of discarding
        // it.
        box.setEditable (true, false, false);
        box.setJustificationType (juce::Justification::centred);
        box.setFont (juce::Font (16.0f));
        EditableLabelColours::transportBox.applyTo (box);
    }

    constexpr float captionFontHeight = 14.0f;
}

TransportStrip::TransportStrip (FreeClock& c)
    : clock (c)
{
    playButton.setColour (juce::TextButton::buttonColourId, Palette::pink);
    playButton.setColour (juce::TextButton::buttonOnColourId, Palette::pink);
    playButton.setColour (juce::TextButton::textColourOffId, Palette::plum);
    playButton.setColour (juce::TextButton::textColourOnId, Palette::plum);
    playButton.setColour (juce::ComboBox::outlineColourId, Palette::pink);
    playButton.onClick = [this]
    {
        clock.setRunning (! clock.isRunning());
        refresh();
    };

    styleBox (tempoBox);
    tempoBox.onTextChange = [this] { tempoTyped(); };
    styleBox (meterBox);
    meterBox.onTextChange = [this] { meterTyped(); };

    addAndMakeVisible (playButton);
    addAndMakeVisible (tempoBox);
    addAndMakeVisible (meterBox);
    refresh();

    // The clock may change without the strip (a state restored by the app): look often
    // enough that the boxes follow at once to the eye.
    startTimerHz (10);
}

void TransportStrip::refresh()
{
    playButton.setButtonText (clock.isRunning() ? "stop" : "play");

    // Overwriting a box in use would wipe the user's typing at the next timer tick. Setting the
    // text without notification keeps a refresh from coming back as a typed entry.
    if (! tempoBox.isBeingEdited())
        tempoBox.setText (tempoText (clock.getTempo()), juce::dontSendNotification);

    if (! meterBox.isBeingEdited())
        meterBox.setText (meterText (clock.getMeter()), juce::dontSendNotification);
}

void TransportStrip::tempoTyped()
{
    // Anything that is no number leaves the tempo as it was; numbers out of range are clamped.
    const auto text = tempoBox.getText().trim();

    // A sign, a letter or a lone "." is refused here. The rounding matches the two decimals shown:
    // 97.456 is stored as 97.46.
    if (text.isNotEmpty() && text.containsOnly ("0123456789.") && text.containsAnyOf ("0123456789"))
        clock.setTempo (std::round (NumberText::leading (text) * 100.0) / 100.0);

    // Runs after a refused entry too, which puts the clock's tempo back in the box.
    refresh();
}

void TransportStrip::meterTyped()
{
    const auto text = meterBox.getText();
    // Splits at the first slash: "7/8" gives 7 and 8, "7" gives 7 and 0, and "7/8/2" gives 7 and 0
    // because "8/2" is not all digits.
    clock.setMeter ({ countIn (text.upToFirstOccurrenceOf ("/", false, false)),
                      text.containsChar ('/') ? countIn (text.fromFirstOccurrenceOf ("/", false, false)) : 0 });
    refresh();
}

void TransportStrip::paint (juce::Graphics& g)
{
    g.fillAll (Palette::plum);

    g.setColour (Palette::pink);
    g.setFont (juce::Font (captionFontHeight));
    g.drawText ("tempo", 100, 0, 50, height, juce::Justification::centredRight, false);
    g.drawText ("bpm", 226, 0, 40, height, juce::Justification::centredLeft, false);
    g.drawText ("time signature", 280, 0, 110, height, juce::Justification::centredRight, false);
}

void TransportStrip::resized()
{
    // The boxes fit between the captions drawn in paint(), so both must move together: "tempo"
    // ends at 150, its box spans 158 to 220 and "bpm" starts at 226.
    playButton.setBounds (37, 5, 56, 22);
    tempoBox.setBounds (158, 5, 62, 22);
    meterBox.setBounds (398, 5, 62, 22);
}
