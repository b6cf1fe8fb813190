#include "PluginEditor.h"

#include "gui/controls/Palette.h"
#include "processor/EditorZoom.h"
#include "processor/PluginProcessor.h"

#include <cmath>

OstinalAudioProcessorEditor::OstinalAudioProcessorEditor (OstinalAudioProcessor& p, EditingSession& e)
    : juce::AudioProcessorEditor (p),
      parameterTree (p.getParameterTree()),
      editing (e),
      feed (p, e.getHistory()),
      root (p, e, feed)
{
    // The plug-in does not ask hosts for the keyboard when the window opens; a click in the
    // window gives this component the focus, and the keys its children leave come here.
    setWantsKeyboardFocus (true);

    setResizable (false, false);
    addAndMakeVisible (root);
    p.keepRememberedEditorZoom();
    followZoom();
    startTimerHz (playheadRefreshHz);
}

void OstinalAudioProcessorEditor::followZoom()
{
    const auto percent = editing.getZoom();

    if (percent == shownZoom)
        return;

    shownZoom = percent;
    root.setTransform (juce::AffineTransform::scale (static_cast<float> (percent) / 100.0f));

    // Wrappers that size the editor to their window (the standalone app under a window
    // manager that maximises it) go through the constrainer, which holds the fixed size.
    const auto width = EditorZoom::scale (root.getWidth(), percent);
    const auto height = EditorZoom::scale (root.getHeight(), percent);
    setResizeLimits (width, height, width, height);
    setSize (width, height);
}

bool OstinalAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    if (key == juce::KeyPress ('z', ctrl, 0))
    {
        editing.getHistory().undo();
        return true;
    }

    if (key == juce::KeyPress ('z', ctrl | shift, 0) || key == juce::KeyPress ('y', ctrl, 0))
    {
        editing.getHistory().redo();
        return true;
    }

    return false;
}

void OstinalAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The root's opaque background covers the window, but at 75 % and 125 % it ends half a
    // pixel short of the right or bottom edge: only that edge is filled here.
    const auto scale = shownZoom / 100.0;
    g.excludeClipRegion ({ 0, 0, static_cast<int> (std::floor (root.getWidth() * scale)),
                           static_cast<int> (std::floor (root.getHeight() * scale)) });
    g.fillAll (Palette::plum);
}

void OstinalAudioProcessorEditor::resized()
{
    // The root keeps its own size, at the origin.
}
