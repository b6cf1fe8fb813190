/*
 * Carries out the file menu's actions on the plug-in's state. Actions that need a file open the
 * dialog and continue in a private method taking the chosen file, where an empty File ends the
 * action. Replacements of the pattern or seed run as a callback inside the history's
 * recordReplacement, which compares the state before and after and keeps the difference as one
 * undo step. Saving goes from savePresetTo, through a question if the target exists, to
 * writePreset.
 */
#include "FileActions.h"

#include "NativeFileDialog.h"
#include "processor/FactoryPatterns.h"
#include "state/PresetFile.h"
#include "state/StateTree.h"
#include "state/XmlName.h"

FileActions::FileActions (EditableState& s, EditHistory& h, MidiExport exportMidi)
    : state (s),
      history (h),
      midiExport (std::move (exportMidi)),
      fileDialog (std::make_unique<NativeFileDialog>())
{
}

void FileActions::newPattern()
{
    presetFolder.createIfMissing();

    history.recordReplacement ("new beat", [this] { return state.restoreDefaultState(); });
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
    // rollNewSeed reports no result, so the callback returns true itself; a false would make the
    // history record no step.
    history.recordReplacement ("new seed", [this] { state.rollNewSeed(); return true; });
}

// Both restores run inside one replacement, so a single undo returns to the pattern from before
// the defaults were applied. A name that yields no pattern changes nothing.
void FileActions::loadFactoryPattern (const juce::String& name)
{
    presetFolder.createIfMissing();

    // Factory patterns hold only what differs from a new pattern: start from the defaults.
    if (auto pattern = FactoryPatterns::load (name))
        history.recordReplacement ("factory pattern", [this, &pattern] { return state.restoreDefaultState() && state.restoreState (*pattern); });
}

void FileActions::exportMidiTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // The target is replaced only by a complete file; a failed write is reported, as a failed
    // save is.
    const auto target = chosen.hasFileExtension (".mid") ? chosen : chosen.withFileExtension (".mid");

    if (const auto exported = midiExport (target); exported.failed())
        fileDialog->tell ("export midi", exported.getErrorMessage() + ".");
}

void FileActions::loadPresetFrom (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // Two failures are told apart: a file that gives no XML is refused with the reader's own
    // reason, and XML that the state rejects is refused as no preset.
    const auto reading = PresetFile::read (chosen);
    const auto refuse = [&] (const juce::String& problem)
    {
        fileDialog->tell ("load from file", chosen.getFullPathName() + " was not loaded: " + problem + ".");
    };

    if (reading.xml == nullptr)
        refuse (reading.problem);
    else if (! history.recordReplacement ("load beat", [this, &reading] { return state.restoreState (*reading.xml); }))
        refuse ("it is no preset of this plug-in");
}

void FileActions::savePresetTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // The extension is appended rather than swapped, so a name such as "beat.v2" keeps its ".v2".
    const auto target = chosen.hasFileExtension (PresetFile::extension)
                          ? chosen
                          : juce::File (chosen.getFullPathName() + PresetFile::extension);

    // Checked before the question below, since a folder also exists and would otherwise be offered
    // for replacement.
    if (target.isDirectory())
    {
        tellNotSaved (target, "a folder, not a file");
        return;
    }

    // exists() follows links, so a link whose target is gone counts as absent; the second test
    // makes sure that it is asked about too.
    if (target.exists() || target.isSymbolicLink())
    {
        const FileDialog::Question question { "save to file", target.getFullPathName() + " already exists. Replace it?", "replace" };
        // The target is captured by value, so it stays valid if the answer comes after this method
        // has returned.
        fileDialog->ask (question, [this, target] (bool replace)
        {
            if (replace)
                writePreset (target);
        });
        return;
    }

    writePreset (target);
}

void FileActions::writePreset (const juce::File& target)
{
    // The name is stored as an XML attribute name, so it must be one, or the file could
    // never be read back.
    auto tree = state.copyStateWithLiveValues();
    // Only the copied tree is renamed here, so a failed write leaves the state with its old name.
    // makeValid may alter the text, so the preset name can differ from the file name.
    StateTree::setPresetName (tree, XmlName::makeValid (target.getFileNameWithoutExtension()));
    const auto xml = tree.createXml();

    if (xml == nullptr)
        return;

    // The restore after a successful write bypasses the history, so saving adds no undo step.
    if (const auto written = PresetFile::write (*xml, target); written.failed())
    {
        tellNotSaved (target, written.getErrorMessage());
        return;
    }

    // The tree takes the new name once the file holds it, restored from the very XML that was
    // written, so the live values stay exactly what the file holds.
    state.restoreState (*xml);
}

void FileActions::tellNotSaved (const juce::File& target, const juce::String& problem)
{
    fileDialog->tell ("save to file", target.getFullPathName() + " was not saved: " + problem + ".");
}
