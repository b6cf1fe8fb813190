/*
 * Checks how files are read and replaced on Windows, and where presets are kept, against real
 * files in a temporary folder. main creates that folder, hands it to the checks that need it,
 * deletes it and returns the shared failure count. A failed check does not stop the run, so later
 * checks still report and the folder is still removed.
 */
#include "state/PresetFolder.h"
#include "state/RegularFile.h"

#include <iostream>

// The Windows form of the file rules, run under Wine by scripts/run-windows-tests.sh (the
// POSIX form has its tests in tests/state). No test framework is built for Windows here: each
// check prints ok or FAIL with what it saw, and the exit code is the number of failures.
namespace
{
    int failures = 0;

    // The observed text is printed for passing checks too, so the log shows what Windows answered.
    void expect (bool ok, const juce::String& what, const juce::String& saw = {})
    {
        std::cout << (ok ? "ok    " : "FAIL  ") << what << (saw.isNotEmpty() ? " (" + saw + ")" : juce::String()) << "\n";
        failures += ok ? 0 : 1;
    }

    void makeFileOfSize (const juce::File& file, size_t size)
    {
        juce::MemoryBlock bytes (size, true);
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    void readsOnlyRegularFilesUpToTheLimit (const juce::File& scratch)
    {
        const auto in = [&] (const char* name) { return scratch.getChildFile (name); };
        in ("preset.ostnl").replaceWithText ("<state/>");
        in ("empty.ostnl").create();
        // The limit itself is still allowed: a file of exactly maxBytes is read in full, and one
        // more byte is refused.
        makeFileOfSize (in ("at-limit.ostnl"), RegularFile::maxBytes);
        makeFileOfSize (in ("over-limit.ostnl"), RegularFile::maxBytes + 1);
        in ("folder.ostnl").createDirectory();

        // The third path from the end but one step further, "inside", lies below a plain file and
        // has to count as missing. NUL is a device name that Windows reserves in every folder, so
        // it can be opened although nothing was created there.
        const struct
        {
            juce::File file;
            const char* problem;   // empty: read
            size_t size;
        } cases[] = {
            { in ("preset.ostnl"), "", 8 },
            { in ("empty.ostnl"), "", 0 },
            { in ("at-limit.ostnl"), "", RegularFile::maxBytes },
            { in ("over-limit.ostnl"), "larger than 4 MB", 0 },
            { in ("folder.ostnl"), "a folder, not a file", 0 },
            { in ("missing.ostnl"), "no such file", 0 },
            { in ("preset.ostnl").getChildFile ("inside"), "no such file", 0 },
            { in ("NUL"), "not a regular file", 0 },
        };

        for (const auto& c : cases)
        {
            juce::MemoryBlock bytes;
            const auto result = RegularFile::read (c.file, bytes);
            const auto as = result.wasOk() ? "read " + juce::String (bytes.getSize()) + " bytes" : result.getErrorMessage();
            // The message must match completely, and a successful result has an empty one. The
            // size is compared only after a successful read, so the 0 in the refused cases has no
            // effect.
            expect (result.getErrorMessage() == c.problem && (result.failed() || bytes.getSize() == c.size),
                    "read " + c.file.getFullPathName(), as);
        }
    }

    void replaceWritesACompleteNewFile (const juce::File& scratch)
    {
        // A folder of its own, so that the count of one entry below covers just the target and
        // whatever replace might leave beside it.
        const auto folder = scratch.getChildFile ("replace");
        folder.createDirectory();
        const auto target = folder.getChildFile ("groove.ostnl");
        const juce::String text ("<state/>");

        expect (RegularFile::replace (target, text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk() && target.loadFileAsString() == text,
                "replace writes a new file");

        // Much longer than the 8 bytes already there, so a write that kept the old length would
        // show.
        const auto longer = juce::String::repeatedString ("x", 100000);
        const auto result = RegularFile::replace (target, longer.toRawUTF8(), longer.getNumBytesAsUTF8());
        expect (result.wasOk() && target.loadFileAsString() == longer, "replace replaces an existing file", result.getErrorMessage());
        expect (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1, "replace leaves no temporary file");
    }

    void aFailedReplaceLeavesTheTargetAndNoTemporaryFile (const juce::File& scratch)
    {
        const auto folder = scratch.getChildFile ("failing");
        folder.createDirectory();
        // A folder stands where the file should go. The file inside shows afterwards whether
        // replace removed or emptied it.
        const auto inPlace = folder.getChildFile ("folder.ostnl");
        inPlace.createDirectory();
        inPlace.getChildFile ("inside").replaceWithText ("kept");

        // Two different failures: the first target's parent folder does not exist, and the second
        // target is a folder. The single entry expected below also means that replace must not
        // create the missing parent.
        for (const auto& target : { folder.getChildFile ("missing").getChildFile ("groove.ostnl"), inPlace })
        {
            const auto result = RegularFile::replace (target, "<state/>", 8);
            expect (result.failed() && result.getErrorMessage().isNotEmpty(), "replace fails for " + target.getFullPathName(), result.getErrorMessage());
        }

        expect (inPlace.getChildFile ("inside").loadFileAsString() == "kept", "a failed replace leaves the folder in place");
        expect (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1, "a failed replace leaves no temporary file");
    }

    void presetsLiveInTheRoamingApplicationData()
    {
        const auto appData = juce::SystemStats::getEnvironmentVariable ("APPDATA", {});
        // The expected path is built from the environment variable, independently of PresetFolder.
        // An unset variable fails the check by itself, whatever location comes back.
        const auto expected = juce::File (appData).getChildFile ("Kelderwickor").getChildFile ("Ostinal");
        const auto location = PresetFolder().getLocation();
        expect (appData.isNotEmpty() && location == expected, "presets in %APPDATA%\\Kelderwickor\\Ostinal", location.getFullPathName());
    }
}

int main()
{
    // createTempFile only picks an unused name, so the folder still has to be created before the
    // checks use it.
    const auto scratch = juce::File::createTempFile ("ostinal-files");
    scratch.createDirectory();

    readsOnlyRegularFilesUpToTheLimit (scratch);
    replaceWritesACompleteNewFile (scratch);
    aFailedReplaceLeavesTheTargetAndNoTemporaryFile (scratch);
    presetsLiveInTheRoamingApplicationData();

    scratch.deleteRecursively();
    return failures;
}
