#include "FileActions.h"

#include "FactoryPatterns.h"
#include "render/PatternRenderer.h"
#include "PluginProcessor.h"
#include "plugin/state/PresetFile.h"
#include "plugin/state/StateTree.h"
#include "plugin/state/XmlName.h"

FileActions::FileActions (OstinalAudioProcessor& p)
    : processor (p)
{
}

void FileActions::perform (const juce::String& action)
{
    if (action == "new")
        newPattern();
    else if (action == "load")
        load();
    else if (action == "save")
        save();
    else if (action == "export")
        exportMidi();
    else if (action == "newseed")
        newSeed();
    else if (action.startsWith (factoryActionPrefix))
        loadFactoryPattern (action.fromFirstOccurrenceOf (factoryActionPrefix, false, false));
    else
        presetFolder.createIfMissing();
}

int FileActions::getZoom()
{
    return processor.getEditorZoom();
}

void FileActions::setZoom (int percent)
{
    processor.setEditorZoom (percent);
}

void FileActions::newPattern()
{
    presetFolder.createIfMissing();

    if (processor.getEditHistory().recordReplacement ("new beat", [this] { return processor.restoreDefaultState(); }))
        repaintEditor();
}

void FileActions::load()
{
    presetFolder.createIfMissing();
    fileDialog->launch ({ "load from file", presetFolder.getLocation(), PresetFile::pattern, FileDialog::Mode::open },
                        [this] (const juce::File& chosen) { loadPresetFrom (chosen); });
}

void FileActions::save()
{
    presetFolder.createIfMissing();
    fileDialog->launch ({ "save to file", presetFolder.getLocation(), PresetFile::pattern, FileDialog::Mode::save },
                        [this] (const juce::File& chosen) { savePresetTo (chosen); });
}

void FileActions::exportMidi()
{
    presetFolder.createIfMissing();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    fileDialog->launch ({ "export midi", documents, "*.mid", FileDialog::Mode::save },
                        [this] (const juce::File& chosen) { exportMidiTo (chosen); });
}

void FileActions::newSeed()
{
    presetFolder.createIfMissing();

    if (processor.getEditHistory().recordReplacement ("new seed", [this] { processor.rollNewSeed(); return true; }))
        repaintEditor();
}

void FileActions::loadFactoryPattern (const juce::String& name)
{
    presetFolder.createIfMissing();

    // Factory patterns hold only what differs from a new pattern: start from the defaults.
    if (auto pattern = FactoryPatterns::load (name))
        if (processor.getEditHistory().recordReplacement ("factory pattern", [this, &pattern]
                                                          { return processor.restoreDefaultState() && processor.restoreState (*pattern); }))
            repaintEditor();
}

void FileActions::exportMidiTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // Like the preset actions, a failed write ends silently; the target is replaced only by a
    // complete file.
    PatternRenderer::exportMidi (processor, chosen.hasFileExtension (".mid") ? chosen : chosen.withFileExtension (".mid"));
}

void FileActions::loadPresetFrom (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    if (auto xml = PresetFile::read (chosen))
        if (processor.getEditHistory().recordReplacement ("load beat", [this, &xml] { return processor.restoreState (*xml); }))
            repaintEditor();
}

void FileActions::savePresetTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = chosen.hasFileExtension (PresetFile::extension)
                          ? chosen
                          : juce::File (chosen.getFullPathName() + PresetFile::extension);

    // The name is stored as an XML attribute name, so it must be one, or the file could
    // never be read back.
    auto state = processor.copyStateWithLiveValues();
    StateTree::setPresetName (state, XmlName::makeValid (target.getFileNameWithoutExtension()));
    const auto xml = state.createXml();

    if (xml == nullptr)
        return;

    // The tree takes the new name even when the file cannot be written; it is restored from
    // the very XML that is written, so the live values stay exactly what the file holds.
    if (processor.restoreState (*xml))
        repaintEditor();

    if (! target.isDirectory())
        PresetFile::write (*xml, target);
}

void FileActions::repaintEditor()
{
    if (auto* editor = processor.getActiveEditor())
        editor->repaint();
}
