/*
 * Two fixed colour tables, which applyTo() copies onto a label. Palette.h has to be included above
 * them: its inline colours are then initialised before the tables copy them.
 */
#include "EditableLabelColours.h"

#include "Palette.h"

const EditableLabelColours EditableLabelColours::transportBox {
    { juce::Label::textColourId, Palette::pink },
    { juce::Label::outlineColourId, Palette::pink },
    { juce::Label::textWhenEditingColourId, Palette::plum },
    { juce::Label::backgroundWhenEditingColourId, Palette::pink },
    { juce::Label::outlineWhenEditingColourId, Palette::pink },
    { juce::TextEditor::highlightColourId, Palette::rose },
    { juce::TextEditor::focusedOutlineColourId, Palette::pink },
};

// The label's background and outline are not listed, so they stay as the look has them, also while
// typing.
const EditableLabelColours EditableLabelColours::barCount {
    { juce::Label::textColourId, Palette::plum },
    { juce::Label::textWhenEditingColourId, Palette::darkPlum },
    { juce::TextEditor::focusedOutlineColourId, Palette::mauve },
    { juce::TextEditor::highlightedTextColourId, Palette::mauve },
    { juce::TextEditor::highlightColourId, Palette::deepPlum },
    { juce::CaretComponent::caretColourId, Palette::plum },
};
