/*
 * Checks reading a file whole up to a size limit and replacing a file whole, on real files, links,
 * a FIFO, a device and folders. Reads go through a helper that runs them on another thread, so a
 * blocked read becomes a failure and not a hang. The replace tests look at the target's content
 * and permissions, and count the folder's entries to find temporary files left behind.
 */
#include "ScopedTempFolder.h"
#include "state/RegularFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Reads on a thread of its own, so that a read that blocks fails the test instead of
    // hanging it: a FIFO left waiting for a writer is then given one that writes nothing.
    juce::Result readOrGiveUp (const juce::File& file, juce::MemoryBlock& bytes)
    {
        // The lambda holds references to the caller's file and bytes. They stay valid because this
        // function does not return before the thread has finished.
        auto reading = std::async (std::launch::async, [&] { return RegularFile::read (file, bytes); });

        if (reading.wait_for (std::chrono::seconds (20)) == std::future_status::timeout)
        {
            ADD_FAILURE() << "reading " << file.getFullPathName() << " blocked";
            // With O_NONBLOCK this open fails at once if nobody is reading, so the rescue cannot
            // block in turn. Opening and closing the write end lets a waiting reader go on and see
            // the end of the file.
            const auto writer = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close (writer);
        }

        return reading.get();
    }

    // truncate() sets the size without writing the bytes, but it needs an existing file, hence
    // create() first. A failed ASSERT leaves this helper, not the test that called it.
    void makeFileOfSize (const juce::File& file, size_t size)
    {
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), static_cast<off_t> (size)), 0);
    }

    // The mask drops the file type and keeps the permission bits, so the result compares directly
    // with a value such as 0640.
    mode_t modeOf (const juce::File& file)
    {
        struct stat info {};
        EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        return info.st_mode & 07777;
    }
}

// Only regular files up to the limit are read; everything else is refused with its reason,
// without blocking (a FIFO) and without reading on and on (a device that never ends).
TEST (RegularFile, ReadsOnlyRegularFilesUpToTheLimit)
{
    ScopedTempFolder scratch;
    const auto in = [&] (const char* name) { return scratch.get().getChildFile (name); };

    ASSERT_TRUE (in ("preset.ostnl").replaceWithText ("<state/>"));
    // The object is the target and the argument is the link to be made, here and in the links
    // below.
    ASSERT_TRUE (in ("preset.ostnl").createSymbolicLink (in ("link.ostnl"), true));
    ASSERT_TRUE (in ("empty.ostnl").create().wasOk());
    // The limit is inclusive: exactly maxBytes is read, one byte more is refused.
    makeFileOfSize (in ("at-limit.ostnl"), RegularFile::maxBytes);
    makeFileOfSize (in ("over-limit.ostnl"), RegularFile::maxBytes + 1);
    // A FIFO with no writer: an ordinary open for reading would wait here for ever.
    ASSERT_EQ (::mkfifo (in ("x.ostnl").getFullPathName().toRawUTF8(), 0600), 0);
    // The device reports no useful size, so a check of the size alone would let it through and the
    // read would not end.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (in ("y.ostnl"), true));
    ASSERT_TRUE (in ("folder.ostnl").createDirectory());
    ASSERT_TRUE (in ("gone.ostnl").createSymbolicLink (in ("dangling.ostnl"), true));

    // The last case uses a regular file as if it were a folder. The system has a separate error
    // for that, but it is reported like a missing file.
    const struct
    {
        const char* name;
        const char* problem;   // empty: read
        size_t size;
    } cases[] = {
        { "preset.ostnl", "", 8 },
        { "link.ostnl", "", 8 },
        { "empty.ostnl", "", 0 },
        { "at-limit.ostnl", "", RegularFile::maxBytes },
        { "over-limit.ostnl", "larger than 4 MB", 0 },
        { "x.ostnl", "not a regular file", 0 },
        { "y.ostnl", "not a regular file", 0 },
        { "folder.ostnl", "a folder, not a file", 0 },
        { "missing.ostnl", "no such file", 0 },
        { "dangling.ostnl", "no such file", 0 },
        { "preset.ostnl/inside", "no such file", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock bytes;
        const auto result = readOrGiveUp (in (c.name), bytes);
        // A successful result has an empty message, so this one comparison covers both outcomes.
        EXPECT_EQ (result.getErrorMessage(), c.problem);

        if (result.wasOk())
        {
            EXPECT_EQ (bytes.getSize(), c.size);
        }
    }
}

TEST (RegularFile, ReplaceWritesACompleteNewFileAndKeepsThePermissions)
{
    ScopedTempFolder scratch;
    const auto target = scratch.get().getChildFile ("groove.ostnl");
    const juce::String text ("<state/>");

    // The target does not exist yet, so replace also has to work as a first write.
    ASSERT_TRUE (RegularFile::replace (target, text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk());
    EXPECT_EQ (target.loadFileAsString(), text);

    // A new file takes the place of the old one, so its permissions have to be carried over. 0640
    // is set by hand to tell them from those of a newly made file.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);
    const auto longer = juce::String::repeatedString ("x", 100000);
    ASSERT_TRUE (RegularFile::replace (target, longer.toRawUTF8(), longer.getNumBytesAsUTF8()).wasOk());
    EXPECT_EQ (target.loadFileAsString(), longer);
    EXPECT_EQ (modeOf (target), 0640u);
    EXPECT_EQ (scratch.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Each way the write can fail is reported, with the target as it was and nothing left behind.
TEST (RegularFile, AFailedReplaceLeavesTheTargetAndNoTemporaryFile)
{
    ScopedTempFolder scratch;
    const auto folder = scratch.get().getChildFile ("folder.ostnl");
    ASSERT_TRUE (folder.createDirectory());
    // A folder with something in it, so that a replace that cleared the way first would be
    // noticed.
    ASSERT_TRUE (folder.getChildFile ("inside").replaceWithText ("kept"));

    const struct
    {
        const char* what;
        juce::File target;
        const char* problem;
    } cases[] = {
        { "a folder that does not exist", scratch.get().getChildFile ("missing/groove.ostnl"), "No such file or directory" },
        { "a folder in place of the file", folder, "Is a directory" },
        { "a folder that takes no files", juce::File ("/proc/groove.ostnl"), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = RegularFile::replace (c.target, "<state/>", 8);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.problem)) << result.getErrorMessage();
    }

    EXPECT_EQ (folder.getChildFile ("inside").loadFileAsString(), "kept");
    // The one entry is the folder itself: no temporary file is left and the missing parent folder
    // was not created.
    EXPECT_EQ (scratch.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
