#pragma once

#include "processor/PluginProcessor.h"
#include "editing/EditingSession.h"

// The plug-in that hosts load (createPluginFilter, which the framework's wrappers call, makes
// one): the processor (the audio side) with the editor side. It keeps the editing session for
// its whole life, so the edit history and the file actions outlive every editor, and creates
// the editor, which borrows the session.
class OstinalPlugin : public OstinalAudioProcessor
{
public:
    OstinalPlugin();

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    EditingSession& getEditing() noexcept { return editing; }

    // "export midi" and the clip dragged out: the pattern as it plays now, rendered for its
    // longest beat cycle at the tempo and time signature of the last block, written to the
    // target. Message thread; the audio thread plays on undisturbed.
    juce::Result exportMidi (const juce::File& target) const;

private:
    EditingSession editing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinalPlugin)
};
