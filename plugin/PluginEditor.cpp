#include "PluginEditor.h"

#include "PluginProcessor.h"

OstinalAudioProcessorEditor::OstinalAudioProcessorEditor (OstinalAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      parameterTree (p.getParameterTree()),
      background (parameterTree, p.getEditHistory(), p.getFileActions(), [&p] { return p.getPresetName(); }),
      playhead (p.getPlayhead()),
      history (p.getEditHistory())
{
    // The plug-in does not ask hosts for the keyboard when the window opens; a click in the
    // window gives this component the focus, and the keys its children leave come here.
    setWantsKeyboardFocus (true);

    setSize (986, 623);
    setResizable (false, false);

    // Wrappers that size the editor to their window (the standalone app under a window
    // manager that maximises it) go through the constrainer, which holds the fixed size.
    setResizeLimits (986, 623, 986, 623);
    addAndMakeVisible (background);
    startTimerHz (playheadRefreshHz);
}

void OstinalAudioProcessorEditor::showPlayhead()
{
    background.showPlayhead (playhead);
}

bool OstinalAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    if (key == juce::KeyPress ('z', ctrl, 0))
    {
        history.undo();
        return true;
    }

    if (key == juce::KeyPress ('z', ctrl | shift, 0) || key == juce::KeyPress ('y', ctrl, 0))
    {
        history.redo();
        return true;
    }

    return false;
}

void OstinalAudioProcessorEditor::paint (juce::Graphics&)
{
    // Nothing: the background covers the whole window with an opaque fill.
}

void OstinalAudioProcessorEditor::resized()
{
    background.setBounds (getLocalBounds());
}
