#pragma once

#include "EditHistory.h"
#include "FileDialog.h"
#include "processor/EditableState.h"
#include "state/PresetFolder.h"

#include <functional>
#include <memory>

// The editor's file actions on the plug-in's state: a new pattern, loading and saving preset
// files, exporting the pattern as a MIDI file, a new seed and the factory patterns; the file
// menu and the "save as..." button call them. It owns the file dialog and the preset folder.
// Every action first creates the preset folder when it is missing; "load", "save" and
// "export" continue when the dialog answers, and do nothing when it is cancelled. A new
// pattern, a loaded preset, a new seed and a factory pattern are each one step of the edit
// history. A file that cannot be loaded (see PresetFile::read), saved or exported is reported
// through the dialog, and changes nothing; saving over an existing file asks first. Every
// action that changes the pattern, its name or its seed replaces the whole state, which raises
// the state-reloaded signal: an open editor hears of it through that parameter's listener.
// Message thread.
class FileActions
{
public:
    // Writes the plug-in's current pattern as a Standard MIDI File to the target.
    using MidiExport = std::function<juce::Result (const juce::File& target)>;

    FileActions (EditableState& state, EditHistory& history, MidiExport exportMidi);

    void newPattern();
    void load();
    void save();
    void exportMidi();
    void newSeed();
    void loadFactoryPattern (const juce::String& name);

    // What "export midi" writes the pattern with (the clip dragged out writes the same).
    const MidiExport& getMidiExport() const noexcept { return midiExport; }

    // The folder the dialogs open in (the user's one unless a test gives another).
    void setPresetFolder (const PresetFolder& folder) { presetFolder = folder; }
    const PresetFolder& getPresetFolder() const noexcept { return presetFolder; }

    // The file dialog the actions use; replaceable (tests answer it themselves).
    void setFileDialog (std::unique_ptr<FileDialog> dialog) { fileDialog = std::move (dialog); }

private:
    void loadPresetFrom (const juce::File& chosen);
    void savePresetTo (const juce::File& chosen);
    void writePreset (const juce::File& target);
    void tellNotSaved (const juce::File& target, const juce::String& problem);
    void exportMidiTo (const juce::File& chosen);

    EditableState& state;
    EditHistory& history;
    MidiExport midiExport;
    PresetFolder presetFolder;
    std::unique_ptr<FileDialog> fileDialog;
};
