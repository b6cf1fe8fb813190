#pragma once

#include "FileDialog.h"
#include "NativeFileDialog.h"
#include "plugin/state/PresetFolder.h"

#include <memory>

class OstinalAudioProcessor;

// The editor's file actions on one processor: a new pattern, loading and saving preset files,
// exporting the pattern as a MIDI file, a new seed and the factory patterns. It owns the file
// dialog and the preset folder. Every action first creates the preset folder when it is
// missing; "load", "save" and "export" continue when the dialog answers, and do nothing when
// it is cancelled. A new pattern, a loaded preset, a new seed and a factory pattern are each
// one step of the editor's undo history. A file that cannot be loaded (see PresetFile::read),
// saved or exported is reported through the dialog, and changes nothing; saving over an
// existing file asks first. Message thread.
class FileActions
{
public:
    explicit FileActions (OstinalAudioProcessor& processor);

    void newPattern();
    void load();
    void save();
    void exportMidi();
    void newSeed();
    void loadFactoryPattern (const juce::String& name);

    // The menu's "zoom" choice: the zoom the editor shows (percent), and choosing another
    // (see OstinalAudioProcessor::setEditorZoom).
    int getZoom();
    void setZoom (int percent);

    // The action a file-menu word names: "new", "load", "save", "export", "newseed", or
    // factoryActionPrefix followed by a factory pattern's name; any other word only creates
    // the preset folder.
    static constexpr const char* factoryActionPrefix = "factory:";
    void perform (const juce::String& action);

    // The folder the dialogs open in (the user's one unless a test gives another).
    void setPresetFolder (const PresetFolder& folder) { presetFolder = folder; }
    const PresetFolder& getPresetFolder() const noexcept { return presetFolder; }

    // The file dialog the actions use; replaceable (tests answer it themselves).
    void setFileDialog (std::unique_ptr<FileDialog> dialog) { fileDialog = std::move (dialog); }
    FileDialog& getFileDialog() noexcept { return *fileDialog; }

private:
    void loadPresetFrom (const juce::File& chosen);
    void savePresetTo (const juce::File& chosen);
    void writePreset (const juce::File& target);
    void tellNotSaved (const juce::File& target, const juce::String& problem);
    void exportMidiTo (const juce::File& chosen);
    void repaintEditor();

    OstinalAudioProcessor& processor;
    PresetFolder presetFolder;
    std::unique_ptr<FileDialog> fileDialog = std::make_unique<NativeFileDialog>();
};
