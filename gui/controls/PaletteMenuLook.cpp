/*
 * The highlighted item keeps the plate's plum background, so only its text, turning from pink to
 * rose, marks it.
 */
#include "PaletteMenuLook.h"

#include "Palette.h"

PaletteMenuLook::PaletteMenuLook()
{
    setColour (juce::PopupMenu::backgroundColourId, Palette::plum);
    setColour (juce::PopupMenu::headerTextColourId, Palette::pink);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::plum);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::rose);
    setColour (juce::PopupMenu::textColourId, Palette::pink);
}
