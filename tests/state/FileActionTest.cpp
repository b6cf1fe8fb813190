/*
 * Performs the processor's file actions by name ("new", "load", "save", "export") against a dialog
 * that answers at once, then checks the preset name, the live values and the files on disk. A
 * click sets the dialog's answer before it performs the action, so its effect can be tested in the
 * next statement. The loadSaveState parameter is the shared sign that an action took effect: a
 * test clears it to 0, and finds it at 1 after a save, a "new" or a load that went through.
 * Refused or cancelled actions are checked by comparing the whole state block before and after.
 */
#include "ScopedTempFolder.h"
#include "ScriptedFileDialog.h"
#include "engine/ParameterIds.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    // A processor whose preset folder lies in a temporary folder and whose file dialog is
    // answered by the test.
    class FileMenuActions : public ::testing::Test
    {
    protected:
        // The raw pointer is taken before the move, because the file actions own the dialog from
        // then on. It stays usable while the processor keeps this dialog, so a test can script
        // answers and read the recorded requests.
        FileMenuActions()
        {
            processor.getFileActions().setPresetFolder (PresetFolder (presets));
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            processor.getFileActions().setFileDialog (std::move (scripted));
        }

        // The answer is overwritten on every click, so a file chosen earlier cannot leak into a
        // later action. Leaving it out passes juce::File(), which the dialog reports as a cancel.
        void click (const juce::String& action, const juce::File& answer = {})
        {
            dialog->answer = answer;
            processor.getFileActions().perform (action);
        }

        // The raw value is in the parameter's own units, such as 7.5 beats, not scaled to 0 to 1.
        float live (const juce::String& id)
        {
            return processor.getParameterTree()->getRawParameterValue (id)->load();
        }

        // Stores straight into the parameter's atomic value: no listener is called and the
        // property in the tree keeps its old value. A saved file therefore holds such an edit only
        // if the save collects the live values.
        void setLive (const juce::String& id, float value)
        {
            processor.getParameterTree()->getRawParameterValue (id)->store (value);
        }

        juce::MemoryBlock stateBlock()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        // Makes a pattern that differs from the defaults, with the signal cleared as the
        // editor would.
        void editPattern()
        {
            // The three values are exact in binary floating point, so they can be compared with
            // EXPECT_EQ after a trip through text.
            setLive (ParameterIds::beatOnOff (1, 3), 0.0f);
            setLive (ParameterIds::barVelocity (4, 32, 32), 0.125f);
            setLive (ParameterIds::selectedNumberOfBeats (2), 7.5f);
            setLive (ParameterIds::loadSaveState, 0.0f);
        }

        void expectEditedPattern()
        {
            EXPECT_EQ (live (ParameterIds::beatOnOff (1, 3)), 0.0f);
            EXPECT_EQ (live (ParameterIds::barVelocity (4, 32, 32)), 0.125f);
            EXPECT_EQ (live (ParameterIds::selectedNumberOfBeats (2)), 7.5f);
        }

        // Declared first and so destroyed last: the folder is removed once the processor is gone.
        // The preset path below is also built from it.
        ScopedTempFolder scratch;
        // Not created here, so a test that puts files in it by hand before the first click has to
        // create it itself.
        juce::File presets = scratch.get().getChildFile ("Kelderwickor").getChildFile ("Ostinal");
        OstinalAudioProcessor processor;
        ScriptedFileDialog* dialog = nullptr;
    };
}

TEST_F (FileMenuActions, SaveNewLoad)
{
    editPattern();
    click ("save", presets.getChildFile ("My-beat.ostnl"));

    const auto file = presets.getChildFile ("My-beat.ostnl");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.getPresetName(), "My-beat");
    // editPattern left the signal at 0, so the 1 shows that a save raises it too.
    EXPECT_EQ (live (ParameterIds::loadSaveState), 1.0f);

    ASSERT_EQ (dialog->requests.size(), 1u);
    EXPECT_EQ (dialog->requests[0].title, "save to file");
    EXPECT_EQ (dialog->requests[0].startFolder, presets);
    EXPECT_EQ (dialog->requests[0].filePattern, "*.ostnl");
    EXPECT_EQ (dialog->requests[0].mode, FileDialog::Mode::save);

    // The framework's default text format, with the name and the live values.
    const auto text = file.loadFileAsString();
    // The preset name is stored as the name of an attribute, not as its value, which is why it has
    // to be a valid XML name.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state>\r\n  <nameTree My-beat=\"0\"/>\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"beatOnOff1B3\" value=\"0.0\"/>"));

    // Cleared again, so that the 1 expected below has to come from "new".
    setLive (ParameterIds::loadSaveState, 0.0f);
    click ("new");
    EXPECT_EQ (processor.getPresetName(), "untitled");
    EXPECT_EQ (live (ParameterIds::beatOnOff (1, 3)), 1.0f);
    EXPECT_EQ (live (ParameterIds::selectedNumberOfBeats (2)), 4.0f);
    EXPECT_EQ (live (ParameterIds::loadSaveState), 1.0f);

    setLive (ParameterIds::loadSaveState, 0.0f);
    click ("load", file);
    EXPECT_EQ (processor.getPresetName(), "My-beat");
    expectEditedPattern();
    EXPECT_EQ (live (ParameterIds::loadSaveState), 1.0f);
    EXPECT_EQ (dialog->requests.back().title, "load from file");
    EXPECT_EQ (dialog->requests.back().startFolder, presets);
    EXPECT_EQ (dialog->requests.back().mode, FileDialog::Mode::open);
}

TEST_F (FileMenuActions, EveryClickCreatesThePresetFolder)
{
    // The empty and the unknown name count too: the folder is made whatever the action is. "load"
    // and "save" get no answer here, so even a cancelled dialog leaves the folder behind.
    for (const auto* action : { "new", "load", "save", "", "other" })
    {
        // Without this the first action would make the folder for the rest.
        presets.deleteRecursively();
        click (action);
        EXPECT_TRUE (presets.isDirectory()) << action;
    }
}

TEST_F (FileMenuActions, NamesThatAreNoXmlNamesStillLoadBack)
{
    struct Case
    {
        juce::String fileName;
        juce::String shownName;
    };

    // Each character that is not allowed becomes one underscore, counted in characters and not
    // bytes: in the fourth name the accented letter, the space, the dash and the space give four.
    // A first character that is legal only further on, a digit or a hyphen, is kept and gets an
    // underscore in front. The dot in ".v2" stays, as just the extension is dropped.
    const Case cases[] = {
        { "My beat.ostnl", "My_beat" },
        { "1st groove.ostnl", "_1st_groove" },
        { "Rock & roll.ostnl", "Rock___roll" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 late.ostnl"), "Caf____late" },
        { "-dash.ostnl", "_-dash" },
        { "Already_valid.v2.ostnl", "Already_valid.v2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        editPattern();
        const auto file = presets.getChildFile (c.fileName);
        click ("save", file);
        EXPECT_EQ (processor.getPresetName(), c.shownName);

        // "new" resets the name and the values, so what is checked after the load must come from
        // the file.
        click ("new");
        click ("load", file);
        EXPECT_EQ (processor.getPresetName(), c.shownName);
        expectEditedPattern();
    }
}

TEST_F (FileMenuActions, TheChosenFileIsTheOneUsed)
{
    // A file chosen outside the preset folder is saved and loaded there, not in the folder.
    const auto elsewhere = scratch.get().getChildFile ("elsewhere");
    elsewhere.createDirectory();

    editPattern();
    click ("save", elsewhere.getChildFile ("Outside"));   // no extension given
    const auto saved = elsewhere.getChildFile ("Outside.ostnl");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("Outside.ostnl").exists());
    EXPECT_EQ (processor.getPresetName(), "Outside");

    // A preset of the same name in the preset folder must not be what "load" reads.
    click ("new");
    // This file holds the defaults that "new" has just set, so reading it by mistake would fail
    // the check for the edited pattern.
    click ("save", presets.getChildFile ("Outside.ostnl"));
    click ("load", saved);
    expectEditedPattern();
}

TEST_F (FileMenuActions, LoadsThatChangeNothing)
{
    presets.createDirectory();
    const auto foreign = presets.getChildFile ("foreign.ostnl");
    // The parameter ID is a real one and 0.25 differs from its default of 0.75, so a load that
    // ignored the root's name would show in the state block.
    foreign.replaceWithText ("<?xml version=\"1.0\"?><settings><PARAM id=\"velocityR0B1\" value=\"0.25\"/></settings>");
    const auto notXml = presets.getChildFile ("notes.ostnl");
    notXml.replaceWithText ("velocityR0B1 = 0.25");
    const auto notUtf8 = presets.getChildFile ("binary.ostnl");
    // The length is 2 + 4 + 8 = 14 bytes, written as raw data because the four 0xff bytes are not
    // valid UTF-8.
    notUtf8.replaceWithData ("<?\xff\xff\xff\xff<state/>", 14);
    const auto instruction = presets.getChildFile ("instruction.ostnl");
    instruction.replaceWithText ("<state><nameTree a=\"0\"/><?pi?> text</state>");
    // The folder carries the preset extension, so its name alone gives no reason to refuse it.
    const auto folder = presets.getChildFile ("folder.ostnl");
    folder.createDirectory();

    const struct
    {
        const char* what;
        juce::File answer;
    } cases[] = {
        { "cancel", juce::File() },
        { "missing file", presets.getChildFile ("missing.ostnl") },
        { "a directory", folder },
        { "another root", foreign },
        { "not XML", notXml },
        { "not UTF-8", notUtf8 },
        { "processing instruction in an element", instruction },
    };

    editPattern();
    const auto before = stateBlock();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        click ("load", c.answer);
        EXPECT_TRUE (stateBlock() == before);
        EXPECT_EQ (processor.getParameterTree()->state.getType().toString(), "state");
        EXPECT_EQ (live (ParameterIds::loadSaveState), 0.0f);
    }
}

TEST_F (FileMenuActions, CancelledSaveWritesNothing)
{
    editPattern();
    const auto before = stateBlock();
    click ("save");
    EXPECT_TRUE (stateBlock() == before);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (FileMenuActions, SaveIntoAFolderThatCannotBeWrittenKeepsTheName)
{
    auto locked = scratch.get().getChildFile ("locked");
    locked.createDirectory();
    // The temporary folder's destructor makes everything writable again before it deletes, so this
    // does not stop the clean-up.
    locked.setReadOnly (true);

    // Permissions do not stop root: use a folder the kernel refuses files in.
    if (locked.getChildFile ("probe").create().wasOk())
        locked = juce::File ("/proc");

    editPattern();
    click ("save", locked.getChildFile ("Stuck.ostnl"));

    // The name follows the chosen file even though the write failed.
    EXPECT_EQ (processor.getPresetName(), "Stuck");
    EXPECT_FALSE (locked.getChildFile ("Stuck.ostnl").exists());
    expectEditedPattern();
}

TEST_F (FileMenuActions, AnExistingPresetIsReplacedByACompleteNewFile)
{
    presets.createDirectory();
    const auto file = presets.getChildFile ("Groove.ostnl");
    // 1,600,000 bytes that are not XML: any of it left in the file would spoil the load at the
    // end.
    file.replaceWithText (juce::String::repeatedString ("old ", 400000));

    struct stat before {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &before), 0);

    editPattern();
    click ("save", file);

    // Written to a temporary file and renamed over the preset (a new file, not the old one
    // rewritten in place), with nothing left behind.
    struct stat after {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &after), 0);
    // The old file still exists while the temporary one is written, so the two cannot share an
    // inode number. Equal numbers would mean the old file was rewritten in place.
    EXPECT_NE (before.st_ino, after.st_ino);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 1);

    click ("new");
    click ("load", file);
    expectEditedPattern();
    EXPECT_EQ (processor.getPresetName(), "Groove");
}

TEST_F (FileMenuActions, PresetNamingAnotherFileDoesNotReadIt)
{
    // The text of a preset is parsed on its own: a document type that names a file beside it
    // is not followed.
    presets.createDirectory();
    presets.getChildFile ("values.dtd").replaceWithText ("<!ENTITY v \"0.25\">");
    const auto file = presets.getChildFile ("Linked.ostnl");
    file.replaceWithText ("<?xml version=\"1.0\"?><!DOCTYPE state SYSTEM \"values.dtd\">"
                          "<state><nameTree Linked=\"0\"/><PARAM id=\"velocityR0B1\" value=\"&v;\"/></state>");

    click ("load", file);
    // The name shows that the load went through. The 0.75 below is then the parameter's default,
    // where a document type that was followed would have given 0.25.
    EXPECT_EQ (processor.getPresetName(), "Linked");
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.75f);
}

TEST_F (FileMenuActions, ExportWritesTheCurrentPatternToTheChosenMidiFile)
{
    // One beat with a cycle of three bars is enough to make the exported pattern three bars long.
    setLive (ParameterIds::beatBarsToRepeatOver (0, 1), 3.0f);
    setLive (ParameterIds::rhythmOnOff (4), 0.0f);

    click ("export", scratch.get().getChildFile ("groove"));
    ASSERT_EQ (dialog->requests.size(), 1u);
    EXPECT_EQ (dialog->requests[0].title, "export midi");
    EXPECT_EQ (dialog->requests[0].filePattern, "*.mid");
    EXPECT_EQ (dialog->requests[0].mode, FileDialog::Mode::save);

    const auto written = scratch.get().getChildFile ("groove.mid");
    juce::FileInputStream in (written);
    ASSERT_TRUE (in.openedOk());
    juce::MidiFile file;
    ASSERT_TRUE (file.readFrom (in));

    // Rows 1 to 4 sound; three bars (the longest cycle) of four beats each.
    int noteOns = 0;
    // Notes are counted over all tracks, so the test does not depend on how they are spread.
    // isNoteOn() leaves out note-ons with velocity 0, which MIDI treats as note-offs.
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            noteOns += e->message.isNoteOn() ? 1 : 0;

    EXPECT_EQ (noteOns, 4 * 3 * 4);
}

TEST_F (FileMenuActions, CancelledExportWritesNothing)
{
    click ("export");
    // Searches the whole temporary folder with its subfolders, so a file written to the preset
    // folder would be found as well.
    EXPECT_EQ (scratch.get().findChildFiles (juce::File::findFiles, true, "*.mid").size(), 0);
}
