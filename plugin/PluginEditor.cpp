#include "PluginEditor.h"

#include "PluginProcessor.h"

OstinalAudioProcessorEditor::OstinalAudioProcessorEditor (OstinalAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      parameterTree (p.getParameterTree()),
      background (parameterTree, p.getFileActions(), [&p] { return p.getPresetName(); }),
      playhead (p.getPlayhead())
{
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

void OstinalAudioProcessorEditor::paint (juce::Graphics&)
{
    // Nothing: the background covers the whole window with an opaque fill.
}

void OstinalAudioProcessorEditor::resized()
{
    background.setBounds (getLocalBounds());
}
