/*
 * Runs the file menu's actions against real files in a temporary folder and checks what ends up on
 * disk, in the live parameter values, in the preset name and in the messages shown. The fixture
 * replaces the file dialog with a scripted one: a test sets the answer, calls the action, then
 * reads the requests, questions and messages the dialog recorded. Tests about refused or failed
 * actions first change the pattern, then take a snapshot of the plug-in state and compare it
 * afterwards. The signal loadSaveState has to be cleared before an action, so that a 1 found later
 * can only come from that action.
 */
#include "state/ScopedTempFolder.h"
#include "state/ScriptedFileDialog.h"
#include "pattern/ParameterIds.h"
#include "processor/FactoryPatterns.h"
#include "app/OstinalPlugin.h"
#include "state/RegularFile.h"
#include "state/StateTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
    // Lowers the process's file-size limit for a scope (0: leaves it), so that a write past it
    // fails as on a full disk: the write returns an error instead of raising its signal.
    class FileSizeLimit
    {
    public:
        // Uses EXPECT rather than ASSERT because googletest's fatal checks return from the
        // function, which a constructor does not allow.
        explicit FileSizeLimit (size_t bytes)
        {
            // With 0 nothing is touched and `active` stays false, so the destructor does nothing
            // either. A table of cases can thus create the guard for every row.
            if (bytes == 0)
                return;

            EXPECT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
            // By default SIGXFSZ ends the process. Once it is ignored, the write returns EFBIG
            // instead ("File too large"). This comes before the limit is lowered, so no write can
            // meet the new limit with the default action still in place.
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit lowered = previous;
            // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
            // again, so lowering that one would make the restore in the destructor fail.
            lowered.rlim_cur = bytes;
            EXPECT_EQ (setrlimit (RLIMIT_FSIZE, &lowered), 0);
            active = true;
        }

        ~FileSizeLimit()
        {
            if (! active)
                return;

            // Undone in reverse order: the limit goes back first, so the signal is still ignored
            // as long as the low limit holds.
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
        bool active = false;
    };

    // A processor whose preset folder lies in a temporary folder and whose file dialog is
    // answered by the test.
    class FileMenuActions : public ::testing::Test
    {
    protected:
        FileMenuActions()
        {
            // Members are built before this body runs, so `presets` and `processor` are ready.
            // Both replacements are made here, before a test can call an action, which keeps the
            // tests out of the user's own preset folder and away from a real dialog.
            actions().setPresetFolder (PresetFolder (presets));
            auto scripted = std::make_unique<ScriptedFileDialog>();
            // The raw pointer is taken before the move, which leaves `scripted` empty. From then
            // on `dialog` only observes an object owned elsewhere and must not be deleted here.
            dialog = scripted.get();
            actions().setFileDialog (std::move (scripted));
        }

        // The calls the file menu and the "save as..." button make.
        FileActions& actions() { return processor.getEditing().getFileActions(); }

        // "load beat", "save as..." and "export midi", with the dialog answering `answer`
        // (juce::File() is a cancel).
        void load (const juce::File& answer)
        {
            // The answer has to be in place before the action runs, because the action asks for it
            // during the call. The tests check results as soon as the call returns.
            dialog->answer = answer;
            actions().load();
        }

        void save (const juce::File& answer)
        {
            dialog->answer = answer;
            actions().save();
        }

        void exportTo (const juce::File& answer)
        {
            dialog->answer = answer;
            actions().exportMidi();
        }

        float live (const juce::String& id)
        {
            // Gives the value in the parameter's own units, not scaled to 0..1: 7.5 beats reads as
            // 7.5. An unknown id gives a null pointer, so ids should come from ParameterIds.
            return processor.getParameterTree()->getRawParameterValue (id)->load();
        }

        void setLive (const juce::String& id, float value)
        {
            // Stores straight into the atomic value, past the parameter object: no range check, no
            // host notification and no undo step. RefusedLoadsChangeNothingAndSayWhy relies on
            // this when it expects an empty history after editPattern().
            processor.getParameterTree()->getRawParameterValue (id)->store (value);
        }

        juce::MemoryBlock stateBlock()
        {
            // The same call a host makes to save a session, so comparing two blocks covers
            // whatever the plug-in stores there.
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        // Makes a pattern that differs from the defaults, with the signal cleared as the
        // editor would.
        void editPattern()
        {
            // 0, 0.125 and 7.5 are exact in binary, so they survive the trip through a text file
            // and expectEditedPattern() can compare with plain equality.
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

        // The order of these members matters: `presets` is built from `scratch`, and since
        // destruction runs backwards, the processor is gone before the temporary folder is.
        ScopedTempFolder scratch;
        // getChildFile only builds a path. Neither folder is created here, which lets the tests
        // see whether an action creates them.
        juce::File presets = scratch.get().getChildFile ("Kelderwickor").getChildFile ("Ostinal");
        OstinalPlugin processor;
        ScriptedFileDialog* dialog = nullptr;
    };
}

// A full round trip. The newPattern() between save and load is needed: without it the edited
// values would still be live, and a load that did nothing would pass.
TEST_F (FileMenuActions, SaveNewLoad)
{
    editPattern();
    save (presets.getChildFile ("My-beat.ostnl"));

    const auto file = presets.getChildFile ("My-beat.ostnl");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.getPresetName(), "My-beat");
    EXPECT_EQ (live (ParameterIds::loadSaveState), 1.0f);

    // ASSERT, because the lines below index the first request and must not run on an empty list.
    ASSERT_EQ (dialog->requests.size(), 1u);
    EXPECT_EQ (dialog->requests[0].title, "save to file");
    EXPECT_EQ (dialog->requests[0].startFolder, presets);
    EXPECT_EQ (dialog->requests[0].filePattern, "*.ostnl");
    EXPECT_EQ (dialog->requests[0].mode, FileDialog::Mode::save);

    // The framework's default text format, with the name and the live values.
    const auto text = file.loadFileAsString();
    // The preset name is stored as the name of an attribute, not as its value. That is why file
    // names that are no valid XML names need the replacement tested further down.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state>\r\n  <nameTree My-beat=\"0\"/>\r\n"));
    // The 0.0 was only stored in the live value, so finding it here shows that the save copies
    // live values into the tree before writing.
    EXPECT_TRUE (text.contains ("<PARAM id=\"beatOnOff1B3\" value=\"0.0\"/>"));

    setLive (ParameterIds::loadSaveState, 0.0f);
    actions().newPattern();
    EXPECT_EQ (processor.getPresetName(), "untitled");
    // Back at the defaults: beat on instead of off, 4 beats instead of 7.5.
    EXPECT_EQ (live (ParameterIds::beatOnOff (1, 3)), 1.0f);
    EXPECT_EQ (live (ParameterIds::selectedNumberOfBeats (2)), 4.0f);
    EXPECT_EQ (live (ParameterIds::loadSaveState), 1.0f);

    setLive (ParameterIds::loadSaveState, 0.0f);
    load (file);
    EXPECT_EQ (processor.getPresetName(), "My-beat");
    expectEditedPattern();
    EXPECT_EQ (live (ParameterIds::loadSaveState), 1.0f);
    EXPECT_EQ (dialog->requests.back().title, "load from file");
    EXPECT_EQ (dialog->requests.back().startFolder, presets);
    EXPECT_EQ (dialog->requests.back().mode, FileDialog::Mode::open);
}

TEST_F (FileMenuActions, EveryActionCreatesThePresetFolder)
{
    // The load, save and export cases answer with a cancel, so the folder has to be created even
    // when nothing is chosen.
    const std::pair<const char*, std::function<void()>> cases[] = {
        { "new beat", [this] { actions().newPattern(); } },
        { "load beat", [this] { load ({}); } },
        { "save as...", [this] { save ({}); } },
        { "export midi", [this] { exportTo ({}); } },
        { "new seed", [this] { actions().newSeed(); } },
        { "factory pattern", [this] { actions().loadFactoryPattern (FactoryPatterns::names()[0]); } },
    };

    for (const auto& [name, action] : cases)
    {
        // Removed before each case, otherwise the folder made by the previous action would satisfy
        // the check.
        presets.deleteRecursively();
        action();
        EXPECT_TRUE (presets.isDirectory()) << name;
    }
}

TEST_F (FileMenuActions, NamesThatAreNoXmlNamesStillLoadBack)
{
    struct Case
    {
        juce::String fileName;
        juce::String shownName;
    };

    // Each character that is not accepted becomes one underscore, counted by character and not by
    // byte: in the fourth name é, a space, the dash and another space are seven bytes but give
    // four underscores. A digit or hyphen at the start is kept and gets an underscore in front, so
    // "1st groove" becomes "_1st_groove".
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
        save (file);
        EXPECT_EQ (processor.getPresetName(), c.shownName);

        // Resets both name and values, so the checks after the load cannot pass on what the save
        // left behind.
        actions().newPattern();
        load (file);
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
    save (elsewhere.getChildFile ("Outside"));   // no extension given
    const auto saved = elsewhere.getChildFile ("Outside.ostnl");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (presets.getChildFile ("Outside.ostnl").exists());
    EXPECT_EQ (processor.getPresetName(), "Outside");

    // A preset of the same name in the preset folder must not be what "load" reads.
    actions().newPattern();
    // This second "Outside" holds the default pattern. If the load picked it by name instead of
    // using the chosen path, expectEditedPattern() would find beat 3 of row 1 on again.
    save (presets.getChildFile ("Outside.ostnl"));
    load (saved);
    expectEditedPattern();
}

// A load that cannot take the file changes nothing and, but for a cancelled dialog, says why.
// No path can hang it (a FIFO) or read on without end (a link to a device).
TEST_F (FileMenuActions, RefusedLoadsChangeNothingAndSayWhy)
{
    presets.createDirectory();
    const auto foreign = presets.getChildFile ("foreign.ostnl");
    // Well-formed XML with a parameter id the plug-in knows, so only the root element `settings`
    // gives a reason to refuse it.
    foreign.replaceWithText ("<?xml version=\"1.0\"?><settings><PARAM id=\"velocityR0B1\" value=\"0.25\"/></settings>");
    const auto notXml = presets.getChildFile ("notes.ostnl");
    notXml.replaceWithText ("velocityR0B1 = 0.25");
    const auto notUtf8 = presets.getChildFile ("binary.ostnl");
    // The length is given because this is raw data: 2 bytes for "<?", 4 of 0xFF and 8 for
    // "<state/>" make 14, without the terminating zero. The byte 0xFF never occurs in UTF-8.
    notUtf8.replaceWithData ("<?\xff\xff\xff\xff<state/>", 14);
    const auto instruction = presets.getChildFile ("instruction.ostnl");
    instruction.replaceWithText ("<state><nameTree a=\"0\"/><?pi?> text</state>");
    const auto folder = presets.getChildFile ("folder.ostnl");
    folder.createDirectory();
    const auto fifo = presets.getChildFile ("x.ostnl");
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would wait forever and
    // hang the test run.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto endless = presets.getChildFile ("y.ostnl");
    // The link looks like a preset by name, but reading through it never reaches an end. The check
    // has to look at what the link points to.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (endless, true));
    const auto huge = presets.getChildFile ("huge.ostnl");
    // The spaces alone fill the limit and the two tags add 15 bytes. The text is well-formed with
    // the right root, so size is the only ground for refusal.
    ASSERT_TRUE (huge.replaceWithText ("<state>" + juce::String::repeatedString (" ", (int) RegularFile::maxBytes) + "</state>"));

    const struct
    {
        const char* what;
        juce::File answer;
        const char* problem;   // empty: nothing said
    } cases[] = {
        { "cancel", juce::File(), "" },
        { "missing file", presets.getChildFile ("missing.ostnl"), "no such file" },
        { "a directory", folder, "a folder, not a file" },
        { "a FIFO", fifo, "not a regular file" },
        { "a link to /dev/zero", endless, "not a regular file" },
        { "over the size limit", huge, "larger than 4 MB" },
        { "another root", foreign, "it is no preset of this plug-in" },
        { "not XML", notXml, "not an XML file" },
        { "not UTF-8", notUtf8, "not an XML file" },
        { "processing instruction in an element", instruction, "not an XML file" },
    };

    // Comes before the snapshot, and also clears the signal, which the loop expects to find still
    // at 0 after each refusal.
    editPattern();
    const auto before = stateBlock();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialog->messages.clear();
        load (c.answer);
        EXPECT_TRUE (stateBlock() == before);
        // A foreign document taken over as the state would show here as the type "settings".
        EXPECT_EQ (processor.getParameterTree()->state.getType().toString(), "state");
        EXPECT_EQ (live (ParameterIds::loadSaveState), 0.0f);
        EXPECT_FALSE (processor.getEditing().getHistory().canUndo());

        // A cancel expects an empty list. The other cases expect exactly one message, with the
        // full path and the reason.
        const auto expected = juce::String (c.problem).isEmpty()
                                  ? std::vector<juce::String>()
                                  : std::vector<juce::String> { "load from file: " + c.answer.getFullPathName() + " was not loaded: " + c.problem + "." };
        EXPECT_EQ (dialog->messages, expected);
    }
}

TEST_F (FileMenuActions, CancelledSaveWritesNothing)
{
    editPattern();
    const auto before = stateBlock();
    save ({});
    EXPECT_TRUE (stateBlock() == before);
    // Folders and hidden files are counted too, so a leftover temporary file would show.
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A save that fails says so and keeps the preset name and whatever file was there; nothing
// is left beside it.
TEST_F (FileMenuActions, AFailedSaveSaysSoAndKeepsTheNameAndTheOldFile)
{
    // Not const, because it is pointed at /proc below when the probe file can be created, as it
    // can for root.
    auto locked = scratch.get().getChildFile ("locked");
    locked.createDirectory();
    locked.setReadOnly (true);

    // Permissions do not stop root: use a folder the kernel refuses files in.
    if (locked.getChildFile ("probe").create().wasOk())
        locked = juce::File ("/proc");

    presets.createDirectory();
    const auto old = presets.getChildFile ("Old.ostnl");
    ASSERT_TRUE (old.replaceWithText ("the old preset"));
    presets.getChildFile ("Folder.ostnl").createDirectory();

    // The last case allows 1000 bytes, less than a whole preset takes, so the write begins and
    // then fails. The other two have no limit and fail because of the target itself.
    const struct
    {
        const char* what;
        juce::File answer;
        const char* problem;
        size_t fileSizeLimit;   // 0: none
    } cases[] = {
        { "a folder that takes no files", locked.getChildFile ("Stuck.ostnl"), "", 0 },
        { "a folder of that name", presets.getChildFile ("Folder.ostnl"), "a folder, not a file", 0 },
        { "a write cut short over an old preset", old, "File too large", 1000 },
    };

    // A name unlike any of the file names, set before the snapshot, so a save that takes the new
    // name before it has succeeded is noticed.
    processor.setPresetNameAndSeed ("Before", 7);
    editPattern();
    const auto before = stateBlock();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialog->messages.clear();
        {
            // The limit holds for the whole process, so the guard gets a scope of its own around
            // the save. The checks and any test report written to a file then run under the normal
            // limit.
            const FileSizeLimit limit (c.fileSizeLimit);
            save (c.answer);
        }

        EXPECT_EQ (processor.getPresetName(), "Before");
        EXPECT_TRUE (stateBlock() == before);
        ASSERT_EQ (dialog->messages.size(), 1u);
        EXPECT_TRUE (dialog->messages[0].startsWith ("save to file: " + c.answer.getFullPathName() + " was not saved: ")) << dialog->messages[0];
        EXPECT_TRUE (dialog->messages[0].contains (c.problem)) << dialog->messages[0];
    }

    EXPECT_FALSE (locked.getChildFile ("Stuck.ostnl").exists());
    EXPECT_EQ (old.loadFileAsString(), "the old preset");
    // Old.ostnl and Folder.ostnl. A temporary file left by the write that was cut short would make
    // it 3.
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    expectEditedPattern();
}

// Saving over a file asks first: "replace" writes the preset, anything else leaves the file
// and the name alone. A file that is new is written without a question.
TEST_F (FileMenuActions, SavingOverAFileAsksFirst)
{
    presets.createDirectory();
    const auto existing = presets.getChildFile ("Groove.ostnl");

    // Refusing keeps the name "untitled" and the old text; agreeing gives the name "Groove" and a
    // file with the matching nameTree element.
    const struct
    {
        bool replace;
        const char* name;
        const char* content;
    } cases[] = {
        { false, "untitled", "the old preset" },
        { true, "Groove", "<nameTree Groove=" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.replace);
        // File, name and recorded questions are set back for each case, so neither depends on the
        // one before.
        ASSERT_TRUE (existing.replaceWithText ("the old preset"));
        processor.setPresetNameAndSeed (StateTree::untitled, 0);
        dialog->questions.clear();
        dialog->yes = c.replace;

        // The question has to be about the path with its extension. A check on plain "Groove"
        // would find no file, and Groove.ostnl would be overwritten unasked.
        save (presets.getChildFile ("Groove"));   // the extension is added
        ASSERT_EQ (dialog->questions.size(), 1u);
        EXPECT_EQ (dialog->questions[0].title, "save to file");
        EXPECT_EQ (dialog->questions[0].message, existing.getFullPathName() + " already exists. Replace it?");
        EXPECT_EQ (dialog->questions[0].yesText, "replace");
        EXPECT_EQ (processor.getPresetName(), c.name);
        EXPECT_TRUE (existing.loadFileAsString().contains (c.content));
    }

    dialog->questions.clear();
    save (presets.getChildFile ("Fresh.ostnl"));
    EXPECT_TRUE (dialog->questions.empty());
    EXPECT_EQ (processor.getPresetName(), "Fresh");
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (FileMenuActions, AnExistingPresetIsReplacedByACompleteNewFile)
{
    presets.createDirectory();
    const auto file = presets.getChildFile ("Groove.ostnl");
    // 1,600,000 bytes of old text. Any of it left behind the new root element would make the file
    // malformed and the load below fail.
    file.replaceWithText (juce::String::repeatedString ("old ", 400000));

    // `struct` is required here, since stat is also the name of the function called below.
    struct stat before {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &before), 0);

    editPattern();
    // No answer is set for the question, so the scripted dialog's initial `yes` has to mean
    // "replace" for this test to work.
    save (file);
    EXPECT_EQ (dialog->questions.size(), 1u);

    // Written to a temporary file and renamed over the preset (a new file, not the old one
    // rewritten in place), with nothing left behind.
    struct stat after {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &after), 0);
    // The old file still exists while the temporary one is written, so the two cannot share an
    // inode number. Equal numbers would mean the old file was rewritten in place.
    EXPECT_NE (before.st_ino, after.st_ino);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 1);

    actions().newPattern();
    load (file);
    expectEditedPattern();
    EXPECT_EQ (processor.getPresetName(), "Groove");
}

TEST_F (FileMenuActions, PresetNamingAnotherFileDoesNotReadIt)
{
    // The text of a preset is parsed on its own: a document type that names a file beside it
    // is not followed.
    presets.createDirectory();
    // If the parser followed the document type, &v; would become 0.25 and velocity (0, 1) with it.
    // The expected 0.75 is the default, so the entity had no effect.
    presets.getChildFile ("values.dtd").replaceWithText ("<!ENTITY v \"0.25\">");
    const auto file = presets.getChildFile ("Linked.ostnl");
    file.replaceWithText ("<?xml version=\"1.0\"?><!DOCTYPE state SYSTEM \"values.dtd\">"
                          "<state><nameTree Linked=\"0\"/><PARAM id=\"velocityR0B1\" value=\"&v;\"/></state>");

    load (file);
    // Shows that the preset was really loaded. Without this check, a refused file would also leave
    // the velocity at 0.75.
    EXPECT_EQ (processor.getPresetName(), "Linked");
    EXPECT_EQ (live (ParameterIds::velocity (0, 1)), 0.75f);
}

TEST_F (FileMenuActions, ExportWritesTheCurrentPatternToTheChosenMidiFile)
{
    // One beat repeating over three bars stretches the export from one bar to three. Row 4, the
    // fifth counted from 0, is switched off and must add no notes.
    setLive (ParameterIds::beatBarsToRepeatOver (0, 1), 3.0f);
    setLive (ParameterIds::rhythmOnOff (4), 0.0f);

    exportTo (scratch.get().getChildFile ("groove"));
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
    // Counts over all tracks, so the result does not depend on how rows are spread over them.
    // isNoteOn() is false for velocity 0, so a note-off written that way is not counted.
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            noteOns += e->message.isNoteOn() ? 1 : 0;

    // Four sounding rows, three bars, four beats: 48 notes.
    EXPECT_EQ (noteOns, 4 * 3 * 4);
}

TEST_F (FileMenuActions, AFailedExportSaysSo)
{
    // A folder already holds the chosen name, so no file can be written there. It must also still
    // be a folder afterwards.
    const auto folder = scratch.get().getChildFile ("taken.mid");
    ASSERT_TRUE (folder.createDirectory());

    exportTo (folder);
    ASSERT_EQ (dialog->messages.size(), 1u);
    EXPECT_TRUE (dialog->messages[0].startsWith ("export midi: " + folder.getFullPathName())) << dialog->messages[0];
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (FileMenuActions, CancelledExportWritesNothing)
{
    exportTo ({});
    // Searches all subfolders, the preset folder included.
    EXPECT_EQ (scratch.get().findChildFiles (juce::File::findFiles, true, "*.mid").size(), 0);
}
