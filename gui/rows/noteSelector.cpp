/*
 * Paints a pink pad with a shadow behind a label naming the row's note, and turns presses into
 * clicks or a popup call. The text comes from the live parameter value through showNote, which
 * runs at construction, on each change the feed reports and right after a released key has been
 * stored.
 */
#include "noteSelector.h"

#include "gui/controls/Palette.h"
#include "pattern/ParameterIds.h"

noteSelector::noteSelector (EditorFeed& feed, int r)
    : juce::Button (juce::String()),
      midiNoteNumberValue (&feed.parameters().live (ParameterIds::midiNoteNumber (r))),
      range (feed.parameters().range (ParameterIds::midiNoteNumber (r))),
      edits (feed),
      noteId (ParameterIds::midiNoteNumber (r))
{
    addAndMakeVisible (label);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (20.0f));
    // look is declared before label, so the label is destroyed first and does not outlive the
    // object it points to.
    label.setLookAndFeel (&look.get());
    // The label covers the whole button and would otherwise keep the presses to itself.
    label.addMouseListener (this, false);
    showNote();

    // The note may change by automation, a preset or a restore.
    feed.onValueChange (noteId, [this] { showNote(); });
}

juce::String noteSelector::noteName (int noteNumber)
{
    return juce::MidiMessage::getMidiNoteName (noteNumber, true, true, 3);
}

void noteSelector::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        if (onPopupMenu)
            onPopupMenu();

        return;
    }

    triggerClick();
}

void noteSelector::resized()
{
    label.setBounds (getLocalBounds());
}

void noteSelector::paintButton (juce::Graphics& g, bool, bool)
{
    constexpr float corner = 8.55f;

    g.setColour (Palette::shadow);
    g.setOpacity (Palette::shadowOpacity);
    g.fillRoundedRectangle (juce::Rectangle<float>::leftTopRightBottom (1.0f, 1.0f, 42.0f, 42.0f), corner);
    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (juce::Rectangle<float>::leftTopRightBottom (0.0f, 0.0f, 41.0f, 41.0f), corner);
}

void noteSelector::showNote()
{
    const auto note = juce::roundToInt (midiNoteNumberValue->load());

    // shownNote starts at -1, which no note has, so the first call writes the text.
    if (note != shownNote)
    {
        shownNote = note;
        label.setText (noteName (note), juce::dontSendNotification);
    }
}

void noteSelector::handleNoteOn (juce::MidiKeyboardState*, int, int, float)
{
}

void noteSelector::handleNoteOff (juce::MidiKeyboardState*, int, int midiNoteNumber, float)
{
    // The click is posted as a message, not run here, so the edit below does not wait for it.
    triggerClick();
    edits.apply ("note", { { noteId, range.snapToLegalValue (static_cast<float> (midiNoteNumber)) } });
    showNote();
}
