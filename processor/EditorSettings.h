#pragma once

#include <juce_core/juce_core.h>

// The editor's settings shared by every instance (the zoom new instances open at, and the
// like): named text values in one small XML file beside the presets. The file is read only when
// it is a regular file within the size cap of preset files, so a FIFO or a device put in its
// place can neither hang nor flood the editor; it is written whole through a temporary file.
// Message thread (or a host's thread saving the state).
namespace EditorSettings
{
    constexpr const char* fileName = "editor.settings";

    // The stored value of a setting; empty when it, or a readable file, is missing.
    juce::String read (const juce::String& name);

    // Stores a value, keeping the other settings; false when the file could not be written
    // (the value then lasts for this session only, as no instance keeps it).
    bool write (const juce::String& name, const juce::String& value);

    // The folder the file lives in: the user's application-data folder / maker / product unless
    // set otherwise. Tests set a temporary folder for the whole process before anything reads it.
    juce::File getFolder();
    void setFolder (const juce::File& folder);
}
