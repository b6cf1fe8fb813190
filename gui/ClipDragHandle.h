#pragma once

#include "processor/EditableState.h"
#include "editing/FileActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The grip in the top bar from which the current pattern is dragged out as a Standard MIDI
// File: into a host's track, or into a file manager. A drag renders the pattern through the
// "export midi" render (its longest beat cycle, at the tempo and time signature playback last
// ran at) into a file of a private temporary folder, then hands the file to the windowing
// system's drag and drop. The folder, with the file, is deleted with the handle, when the
// editor closes. Message thread only.
class ClipDragHandle : public juce::Component
{
public:
    // Names the clip after the state's preset and writes it with the export.
    ClipDragHandle (const EditableState& state, FileActions::MidiExport exportMidi);
    ~ClipDragHandle() override;

    void paint (juce::Graphics& g) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Renders the current pattern into the clip file (named after the preset) and returns
    // it, or juce::File() when it could not be written.
    juce::File writeClip();

    // The private folder the clip files go into (it exists only once a clip was written).
    const juce::File& getClipFolder() const noexcept { return clipFolder; }

    // Pixels the mouse must move with the button held before a drag starts.
    static constexpr int dragThreshold = 4;

private:
    const EditableState& state;
    FileActions::MidiExport midiExport;
    juce::File clipFolder;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipDragHandle)
};
