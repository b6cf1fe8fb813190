#pragma once

#include "plugin/PluginProcessor.h"
#include "render/RenderedPattern.h"

// Plays a pattern offline through a processor of its own, block by block under a scripted
// transport, and collects what the processor sends as a RenderedPattern. The processor is
// the plug-in's own: the render is exactly what a host playing from bar 1 would receive.
//
// Runs on the thread that calls it (the command-line tool's main thread, or the message
// thread for the editor's export). A processor that a host is running is only read, by
// exportMidi, the way a host reads it to save a project.
class PatternRenderer
{
public:
    PatternRenderer();

    // Restores a host state block through the processor's own restore path. Fails, with the
    // state left at the default pattern, when the processor does not take the block.
    juce::Result loadState (const juce::MemoryBlock& stateBlock);

    // Restores stored XML (a preset's, or a state block's once read) through the processor's
    // own restore path; fails, with the default pattern kept, when the processor refuses it.
    juce::Result loadState (const juce::XmlElement& xml);

    // The most bars any sounding beat cycles over (at least 1): beats that are on, within
    // their row's beats per bar, in rows that are on.
    int longestBeatCycle();

    // Plays settings.bars bars from the first bar (settings must have no problem, see
    // RenderSettings::findProblem). Renders may be repeated: each starts from bar 1.
    RenderedPattern render (const RenderSettings& settings);

    OstinalAudioProcessor& getProcessor() noexcept { return processor; }

    // The editor's "export midi": renders a copy of the source processor's current state for
    // its longest beat cycle, at the source's current tempo and time signature (120 BPM in
    // 4/4 when the source has none that can be rendered), and writes it to the target file.
    // Call on the message thread; the source keeps playing undisturbed.
    static juce::Result exportMidi (OstinalAudioProcessor& source, const juce::File& target);

private:
    OstinalAudioProcessor processor;
};
