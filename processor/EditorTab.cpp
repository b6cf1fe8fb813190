/*
 * Stores the tab as a word under one settings key; text other than "humanisation", empty included,
 * reads back as the beats tab.
 */
#include "EditorTab.h"

#include "EditorSettings.h"

namespace
{
    const juce::String tabKey ("tab");
    const juce::String humanisationName ("humanisation");
    const juce::String beatsName ("beats");
}

EditorTab::Tab EditorTab::readRemembered()
{
    return EditorSettings::read (tabKey).trim() == humanisationName ? Tab::humanisation : Tab::beats;
}

void EditorTab::remember (Tab tab)
{
    EditorSettings::write (tabKey, tab == Tab::humanisation ? humanisationName : beatsName);
}
