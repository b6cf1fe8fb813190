/*
 * Creates the plug-in for the host and its editor; the editing member receives MIDI export as a
 * callback bound to this plug-in.
 */
#include "OstinalPlugin.h"

#include "gui/PluginEditor.h"
#include "render/PatternRenderer.h"

OstinalPlugin::OstinalPlugin()
    : editing (*this, [this] (const juce::File& target) { return PatternRenderer::exportMidi (*this, target); })
{
}

juce::AudioProcessorEditor* OstinalPlugin::createEditor()
{
    return new OstinalAudioProcessorEditor (*this, editing);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstinalPlugin();
}
