#include "PluginEditor.h"

#include "PluginProcessor.h"

OstinalAudioProcessorEditor::OstinalAudioProcessorEditor (OstinalAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      parameterTree (p.getParameterTree()),
      root (p, parameterTree),
      playhead (p.getPlayhead())
{
    setSize (root.getWidth(), root.getHeight());
    setResizable (false, false);

    // Wrappers that size the editor to their window (the standalone app under a window
    // manager that maximises it) go through the constrainer, which holds the fixed size.
    setResizeLimits (getWidth(), getHeight(), getWidth(), getHeight());
    addAndMakeVisible (root);
    startTimerHz (playheadRefreshHz);
}

void OstinalAudioProcessorEditor::showPlayhead()
{
    root.showPlayhead (playhead);
}

void OstinalAudioProcessorEditor::paint (juce::Graphics&)
{
    // Nothing: the background covers the whole window with an opaque fill.
}

void OstinalAudioProcessorEditor::resized()
{
    // The root keeps its own size, at the origin.
}
