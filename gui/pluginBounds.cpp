#include "pluginBounds.h"

#include "Wordmarks.h"
#include "gui/controls/Palette.h"
#include "pattern/ParameterIds.h"

pluginBounds::pluginBounds (const std::shared_ptr<juce::AudioProcessorValueTreeState>& state, EditingSession& editing,
                            std::function<juce::String()> presetName)
    : parameterTree (*state),
      loadSaveStateValue (state->getRawParameterValue (ParameterIds::loadSaveState)),
      history (editing.getHistory()),
      frame (state, history),
      menu (editing, std::move (presetName), [this] { showControlKeys(); }),
      controlKeys (*state, history)
{
    addAndMakeVisible (frame);
    addAndMakeVisible (menu);
    controlKeys.onClose = [this] { hideControlKeys(); };
    parameterTree.addParameterListener (ParameterIds::loadSaveState, this);
    history.addListener (this);
}

pluginBounds::~pluginBounds()
{
    // The parameter's listener list is locked while it calls out, so once this returns no
    // other thread is inside parameterChanged; the AsyncUpdater base then cancels any
    // repaint still queued for the message thread.
    parameterTree.removeParameterListener (ParameterIds::loadSaveState, this);
    history.removeListener (this);
}

void pluginBounds::patternRestoredFromHistory()
{
    frame.refreshUnboundLabels();
    repaint();
}

void pluginBounds::parameterChanged (const juce::String&, float)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
    else
        triggerAsyncUpdate();
}

void pluginBounds::handleAsyncUpdate()
{
    repaint();
}

void pluginBounds::refreshAfterStateReload()
{
    // Both +0.0 and -0.0 mean "nothing reloaded". The reset is a plain store into the live
    // value: the host is not told, and the parameter's stored value keeps the raised 1.
    if (loadSaveStateValue->load() == 0.0f)
        return;

    loadSaveStateValue->store (0.0f);
    frame.refreshUnboundLabels();
}

void pluginBounds::paint (juce::Graphics& g)
{
    refreshAfterStateReload();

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
    frame.setBounds (17, 82, 945, 530);
    menu.setBounds (266, 15, 501, 44);

    // Right-aligned with the file button, just below the top bar.
    controlKeys.setBounds (767 - ControlKeysPanel::width, 62, ControlKeysPanel::width, ControlKeysPanel::height);
}

void pluginBounds::showControlKeys()
{
    addAndMakeVisible (controlKeys);
    controlKeys.toFront (false);
}

void pluginBounds::hideControlKeys()
{
    removeChildComponent (&controlKeys);
}
