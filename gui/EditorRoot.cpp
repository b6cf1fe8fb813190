#include "EditorRoot.h"

#include "plugin/PluginProcessor.h"

EditorRoot::EditorRoot (OstinalAudioProcessor& processor, const std::shared_ptr<juce::AudioProcessorValueTreeState>& state)
    : background (state, processor),
      clipHandle (processor)
{
    addAndMakeVisible (background);
    addAndMakeVisible (clipHandle);
    setSize (width, height);
}

void EditorRoot::resized()
{
    background.setBounds (0, 0, width, height);

    // In the empty right part of the preset name plate, level with the plate's middle.
    clipHandle.setBounds (518, 26, 116, 22);
}
