/*
 * Keeps the editor's zoom percentage in a settings file and owns the folder that file lives in. An
 * unlisted percentage is not stored, and on reading it gives way to the default. The folder is one
 * function-local static that setSettingsFolder overwrites, and paths are built from it at the time
 * of use.
 */
#include "EditorZoom.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cmath>

namespace
{
    const juce::String zoomKey ("zoom");

    juce::File& settingsFolder()
    {
        static juce::File folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                       .getChildFile (JucePlugin_Manufacturer)
                                       .getChildFile (JucePlugin_Name);
        return folder;
    }

    juce::PropertiesFile::Options fileOptions()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;   // saved explicitly, at once
        return options;
    }

    juce::File settingsFile()
    {
        return settingsFolder().getChildFile (EditorZoom::settingsFileName);
    }
}

bool EditorZoom::isChoice (int percent) noexcept
{
    return std::find (std::begin (choices), std::end (choices), percent) != std::end (choices);
}

int EditorZoom::scale (int length, int percent) noexcept
{
    // Rounds up, so a fraction of a pixel still gets a whole one: 333 at 75 percent is 249.75 and
    // gives 250.
    return static_cast<int> (std::ceil (length * percent / 100.0));
}

int EditorZoom::readRemembered()
{
    if (! settingsFile().existsAsFile())
        return defaultPercent;

    juce::PropertiesFile file (settingsFile(), fileOptions());
    const auto stored = file.getValue (zoomKey).trim();
    // getIntValue would accept the leading digits of "12.5" or "150%", so the whole text must be
    // digits; the limit of three keeps a long run from overflowing. Rejected text becomes 0 and
    // still goes through isChoice.
    const auto percent = stored.containsOnly ("0123456789") && stored.length() <= 3 ? stored.getIntValue() : 0;
    return isChoice (percent) ? percent : defaultPercent;
}

void EditorZoom::remember (int percent)
{
    if (! isChoice (percent))
        return;

    // A folder that cannot be made leaves the choice to this session.
    settingsFolder().createDirectory();
    juce::PropertiesFile file (settingsFile(), fileOptions());
    file.setValue (zoomKey, percent);
    file.saveIfNeeded();
}

juce::File EditorZoom::getSettingsFolder()
{
    return settingsFolder();
}

void EditorZoom::setSettingsFolder (const juce::File& folder)
{
    // This moves the tab setting too, since EditorTab asks for the folder on each read and write.
    // Existing files stay where they are.
    settingsFolder() = folder;
}
