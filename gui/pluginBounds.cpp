/*
 * Paints the window art and places the rows and the menu over it in fixed coordinates. The control
 * keys' panel is built with the editor but joins the component tree only between showControlKeys
 * and hideControlKeys, so its parent tells whether it is shown.
 */
#include "pluginBounds.h"

#include "Wordmarks.h"
#include "gui/controls/Palette.h"

pluginBounds::pluginBounds (EditorFeed& feed, EditingSession& editing, std::function<juce::String()> presetName)
    : frame (feed),
      menu (editing, feed, std::move (presetName), [this] { showControlKeys(); }),
      controlKeys (feed.parameters(), feed)
{
    addAndMakeVisible (frame);
    addAndMakeVisible (menu);
    controlKeys.onClose = [this] { hideControlKeys(); };

    // The components showing a value no subscription follows read it as they paint.
    feed.onStateReplaced ([this] { repaint(); });
}

void pluginBounds::paint (juce::Graphics& g)
{
    g.setColour (Palette::plum);
    g.setOpacity (1.0f);
    g.fillRect (getLocalBounds());

    const juce::PathStrokeType line (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    juce::Path headerRule;
    headerRule.startNewSubPath (16.7f, 69.16f);
    headerRule.lineTo (961.81f, 69.16f);
    g.strokePath (headerRule, line);

    g.setOpacity (1.0f);
    juce::Path rowFrame;
    rowFrame.addRoundedRectangle (juce::Rectangle<float>::leftTopRightBottom (17.0f, 82.12f, 962.0f, 612.12f), 12.0f);
    g.strokePath (rowFrame, line);

    g.setOpacity (1.0f);
    g.fillPath (Wordmarks::product());

    g.setOpacity (1.0f);
    g.fillPath (Wordmarks::maker());
}

void pluginBounds::resized()
{
    // Matches the rounded outline drawn in paint(): 17 + 945 = 962 and 82 + 530 = 612.
    frame.setBounds (17, 82, 945, 530);
    menu.setBounds (266, 15, 501, 44);

    // Right-aligned with the file button, just below the top bar.
    controlKeys.setBounds (767 - ControlKeysPanel::width, 62, ControlKeysPanel::width, ControlKeysPanel::height);
}

void pluginBounds::showControlKeys()
{
    addAndMakeVisible (controlKeys);
    // Adding a panel that is already a child does not restack it, so this raises it; false leaves
    // the keyboard focus alone.
    controlKeys.toFront (false);
}

void pluginBounds::hideControlKeys()
{
    removeChildComponent (&controlKeys);
}
