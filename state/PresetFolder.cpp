/*
 * Fixes the folder's path at construction without creating anything; only createIfMissing changes
 * the disk, and it does nothing once the folder is there.
 */
#include "state/PresetFolder.h"

PresetFolder::PresetFolder()
    : PresetFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                        .getChildFile (JucePlugin_Manufacturer)
                        .getChildFile (JucePlugin_Name))
{
}

PresetFolder::PresetFolder (const juce::File& folder)
    : location (folder)
{
}

void PresetFolder::createIfMissing() const
{
    if (! location.isDirectory())
        location.createDirectory();
}
