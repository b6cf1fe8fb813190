/*
 * Remembers an editor tab as one text entry in the settings file that EditorZoom also uses.
 * Reading falls back to the beats tab, and writing goes to disk before the call returns.
 */
#include "EditorTab.h"

#include "EditorZoom.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
    const juce::String tabKey ("tab");
    const juce::String humanisationName ("humanisation");
    const juce::String beatsName ("beats");

    juce::PropertiesFile::Options fileOptions()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;   // saved explicitly, at once
        return options;
    }

    juce::File settingsFile()
    {
        return EditorZoom::getSettingsFolder().getChildFile (EditorZoom::settingsFileName);
    }
}

EditorTab::Tab EditorTab::readRemembered()
{
    if (! settingsFile().existsAsFile())
        return Tab::beats;

    juce::PropertiesFile file (settingsFile(), fileOptions());
    // Text other than the humanisation name, a missing entry included, gives the beats tab.
    return file.getValue (tabKey).trim() == humanisationName ? Tab::humanisation : Tab::beats;
}

void EditorTab::remember (Tab tab)
{
    // A folder that cannot be made leaves the choice to this session.
    EditorZoom::getSettingsFolder().createDirectory();
    // Opening the file loads the entries it already has, so a stored zoom survives when only the
    // tab is written.
    juce::PropertiesFile file (settingsFile(), fileOptions());
    file.setValue (tabKey, tab == Tab::humanisation ? humanisationName : beatsName);
    file.saveIfNeeded();
}
