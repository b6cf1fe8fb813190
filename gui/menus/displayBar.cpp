#include "displayBar.h"

#include "gui/controls/Palette.h"

displayBar::displayBar (std::function<juce::String()> name)
    : presetName (std::move (name))
{
    nameLabel.setEditable (false);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setFont (juce::Font (20.0f));
    nameLabel.setLookAndFeel (&look.get());
    nameLabel.setText ("untitled", juce::dontSendNotification);
    nameLabel.addListener (this);
    addAndMakeVisible (nameLabel);
}

displayBar::~displayBar()
{
    nameLabel.removeListener (this);
}

void displayBar::paint (juce::Graphics& g)
{
    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.drawLine (236.0f, 6.12f, 236.0f, 37.12f, 1.0f);

    nameLabel.setText (presetName(), juce::dontSendNotification);
}

void displayBar::resized()
{
    nameLabel.setBounds (0, 0, 236, 44);
}

void displayBar::labelTextChanged (juce::Label*)
{
    repaint();
}
