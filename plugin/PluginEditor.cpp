#include "PluginEditor.h"

#include "PluginProcessor.h"

OstinalAudioProcessorEditor::OstinalAudioProcessorEditor (OstinalAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    setSize (986, 623);
    setResizable (false, false);
}

void OstinalAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff5c3959));
}

void OstinalAudioProcessorEditor::resized()
{
}
