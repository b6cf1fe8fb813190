/*
 * Asks the name function for the current text at construction and from the feed's state callback,
 * so no copy of the name is kept beyond the label's text.
 */
#include "displayBar.h"

#include "gui/controls/Palette.h"

displayBar::displayBar (EditorFeed& feed, std::function<juce::String()> name)
    : presetName (std::move (name))
{
    nameLabel.setEditable (false);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setFont (juce::Font (20.0f));
    // `look` is declared before the label, so it is destroyed after it.
    nameLabel.setLookAndFeel (&look.get());
    addAndMakeVisible (nameLabel);

    showName();
    feed.onStateReplaced ([this] { showName(); });
}

void displayBar::showName()
{
    nameLabel.setText (presetName(), juce::dontSendNotification);
}

void displayBar::paint (juce::Graphics& g)
{
    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.drawLine (236.0f, 6.12f, 236.0f, 37.12f, 1.0f);
}

void displayBar::resized()
{
    nameLabel.setBounds (0, 0, 236, 44);
}
