/*
 * Joins the menu-bar parts to the editing session: saving is wired here, while the file button
 * gets the session itself and the display gets the name function.
 */
#include "menuBar.h"

#include "gui/controls/Palette.h"
#include "editing/EditingSession.h"

menuBar::menuBar (EditingSession& editing, EditorFeed& feed, std::function<juce::String()> presetName,
                  std::function<void()> showControlKeys)
    : fileButton (editing),
      nameDisplay (feed, std::move (presetName))
{
    fileButton.onShowControlKeys = std::move (showControlKeys);
    // Holds the session by reference and fetches the file actions at the click; the session must
    // outlive this button.
    saveButton.onClick = [&editing] { editing.getFileActions().save(); };

    addAndMakeVisible (fileButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (nameDisplay);
}

void menuBar::paint (juce::Graphics& g)
{
    g.setColour (Palette::pink);
    g.setOpacity (Palette::menuPlateOpacity);
    g.fillRoundedRectangle (juce::Rectangle<float>::leftTopRightBottom (0.0f, 0.12f, 501.0f, 44.12f), 1.94f);
}

void menuBar::resized()
{
    fileButton.setBounds (385, 0, 116, 22);
    saveButton.setBounds (385, 22, 116, 22);
    nameDisplay.setBounds (0, 0, 385, 44);
}
