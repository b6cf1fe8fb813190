#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A VST3 bundle loaded as hosts load it, through the framework's VST3 hosting.
struct HostedBundle
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    // Loads the first plug-in of the bundle at 48 kHz with 512-sample blocks. `bundle` is the
    // bundle folder; on Windows the module inside it (Contents/x86_64-win/<name>.vst3) is what
    // the framework scans. On failure, `error` holds why: on Windows the system loader's own
    // message when the module itself does not load.
    static HostedBundle load (const juce::File& bundle, juce::String& error);
};

// Restores a state into the plug-in: a state as the hosted plug-in's getStateInformation
// writes it, or the XML text of a preset file, which is first put into a state block the way
// the framework's plug-ins store XML. Returns false when the file cannot be read.
bool restoreState (juce::AudioPluginInstance& plugin, const juce::File& from);
