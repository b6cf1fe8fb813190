/*
 * Wires the editing session's export callback to the pattern renderer and lends that session to
 * each editor it creates.
 */
#include "OstinalPlugin.h"

#include "gui/PluginEditor.h"
#include "render/PatternRenderer.h"

// The lambda can hold this because the session is a member and dies with it.
OstinalPlugin::OstinalPlugin()
    : editing (*this, [this] (const juce::File& target) { return exportMidi (target); })
{
}

juce::Result OstinalPlugin::exportMidi (const juce::File& target) const
{
    const auto meter = getLastMeter();
    return PatternRenderer::exportMidi (snapshotPattern(), meter.bpm, meter.numerator, meter.denominator, target);
}

juce::AudioProcessorEditor* OstinalPlugin::createEditor()
{
    return new OstinalAudioProcessorEditor (*this, editing);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstinalPlugin();
}
