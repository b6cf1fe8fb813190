/*
 * These are fallbacks: a label using this look takes them for the colour IDs it has not been given
 * a colour of its own for.
 */
#include "PaletteLabelLook.h"

#include "Palette.h"

PaletteLabelLook::PaletteLabelLook()
{
    setColour (juce::Label::textColourId, Palette::plum);
    setColour (juce::Label::textWhenEditingColourId, Palette::plum);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::pink);
    setColour (juce::TextEditor::highlightedTextColourId, Palette::plum);
    setColour (juce::TextEditor::highlightColourId, Palette::pink);
    setColour (juce::CaretComponent::caretColourId, Palette::plum);
}
