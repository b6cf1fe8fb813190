/*
 * Turns the editor's action names into changes of the processor's state, preset files and MIDI
 * exports. Actions that need a file open a dialog and carry on in its callback, so load, save and
 * export each have a second half that takes the chosen file. Replacements of the pattern run
 * inside the edit history's recordReplacement, whose result decides whether the editor is
 * repainted. Saving differs: it writes a copy of the state first and restores the processor from
 * that copy only once the file is written.
 */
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
    // The fixed names are tried before the factory prefix, and what follows the prefix is the
    // pattern's name. An unknown action does no more than make sure the preset folder exists,
    // which the other branches also do.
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
    // The callback holds a plain this, so this object must still exist when the dialog reports its
    // file.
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

    // The callback must report success as a bool, and rolling a seed has no failure to report,
    // hence the constant true.
    if (processor.getEditHistory().recordReplacement ("new seed", [this] { processor.rollNewSeed(); return true; }))
        repaintEditor();
}

// Resetting and loading share one recordReplacement call, so the history sees one change and not
// two. If the reset fails, the pattern is not applied; a name that yields no pattern changes
// nothing.
void FileActions::loadFactoryPattern (const juce::String& name)
{
    presetFolder.createIfMissing();

    // Factory patterns hold only what differs from a new pattern: start from the defaults.
    if (auto pattern = FactoryPatterns::load (name))
        if (processor.getEditHistory().recordReplacement ("factory pattern", [this, &pattern]
                                                          { return processor.restoreDefaultState() && processor.restoreState (*pattern); }))
            repaintEditor();
}

// An empty File means that nothing was chosen. Another extension is replaced, so "take.wav" is
// exported as "take.mid".
void FileActions::exportMidiTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // The target is replaced only by a complete file; a failed write is reported, as a failed
    // save is.
    const auto target = chosen.hasFileExtension (".mid") ? chosen : chosen.withFileExtension (".mid");

    if (const auto exported = PatternRenderer::exportMidi (processor, target); exported.failed())
        fileDialog->tell ("export midi", exported.getErrorMessage() + ".");
}

void FileActions::loadPresetFrom (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto reading = PresetFile::read (chosen);
    const auto refuse = [&] (const juce::String& problem)
    {
        fileDialog->tell ("load from file", chosen.getFullPathName() + " was not loaded: " + problem + ".");
    };

    // The null check comes first because the restore dereferences the XML. An unreadable file
    // reports the reader's own problem, while readable XML that the processor turns down gets the
    // fixed text.
    if (reading.xml == nullptr)
        refuse (reading.problem);
    else if (! processor.getEditHistory().recordReplacement ("load beat", [this, &reading] { return processor.restoreState (*reading.xml); }))
        refuse ("it is no preset of this plug-in");
    else
        repaintEditor();
}

void FileActions::savePresetTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // The extension is added to the full name, not swapped in, so a dot in the name survives:
    // "groove.v2" keeps its ".v2".
    const auto target = chosen.hasFileExtension (PresetFile::extension)
                          ? chosen
                          : juce::File (chosen.getFullPathName() + PresetFile::extension);

    if (target.isDirectory())
    {
        tellNotSaved (target, "a folder, not a file");
        return;
    }

    // Existence is judged on the final name, after the extension was added. A link is tested
    // separately because exists() follows it and is false when what it points to is gone.
    if (target.exists() || target.isSymbolicLink())
    {
        const FileDialog::Question question { "save to file", target.getFullPathName() + " already exists. Replace it?", "replace" };
        // The target is captured by value, since the answer may come after this function has
        // returned.
        fileDialog->ask (question, [this, target] (bool replace)
        {
            if (replace)
                writePreset (target);
        });
        return;
    }

    writePreset (target);
}

// Works on a copy of the state, so a failed write leaves the processor with its old name and
// values.
void FileActions::writePreset (const juce::File& target)
{
    // The name is stored as an XML attribute name, so it must be one, or the file could
    // never be read back.
    auto state = processor.copyStateWithLiveValues();
    StateTree::setPresetName (state, XmlName::makeValid (target.getFileNameWithoutExtension()));
    const auto xml = state.createXml();

    if (xml == nullptr)
        return;

    // The error is reported before the restore below can run, so the processor does not take a
    // name that no file holds.
    if (const auto written = PresetFile::write (*xml, target); written.failed())
    {
        tellNotSaved (target, written.getErrorMessage());
        return;
    }

    // The tree takes the new name once the file holds it, restored from the very XML that was
    // written, so the live values stay exactly what the file holds.
    if (processor.restoreState (*xml))
        repaintEditor();
}

void FileActions::tellNotSaved (const juce::File& target, const juce::String& problem)
{
    fileDialog->tell ("save to file", target.getFullPathName() + " was not saved: " + problem + ".");
}

void FileActions::repaintEditor()
{
    // There is no active editor while the plug-in's window is closed, and then there is nothing to
    // repaint.
    if (auto* editor = processor.getActiveEditor())
        editor->repaint();
}
