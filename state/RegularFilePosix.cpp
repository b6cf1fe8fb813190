#include "state/RegularFile.h"
#include "state/BoundedRead.h"

// The POSIX form; RegularFileWindows.cpp is the Windows one.
#if ! JUCE_WINDOWS

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::Result systemError (int error)
    {
        return juce::Result::fail (std::strerror (error));
    }

    // What keeps a file of this type and size from being read, or nothing.
    juce::String problemWith (const struct stat& info)
    {
        if (S_ISDIR (info.st_mode))
            return "a folder, not a file";

        if (! S_ISREG (info.st_mode))
            return "not a regular file";

        if (static_cast<juce::uint64> (info.st_size) > RegularFile::maxBytes)
            return BoundedRead::tooLarge();

        return {};
    }

    // Closes a descriptor when the scope ends; release() hands the closing to the caller.
    struct Descriptor
    {
        explicit Descriptor (int d) : fd (d) {}
        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }

        int release() noexcept { return std::exchange (fd, -1); }

        int fd;
    };

    juce::Result writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return systemError (errno);
            }

            data += written;
            size -= static_cast<size_t> (written);
        }

        return juce::Result::ok();
    }

    // Creates a file no one else has, beside the target: "." + the target's name + a random
    // suffix, so that file managers and the preset dialog do not show it.
    juce::Result createSibling (const juce::File& target, juce::File& created, int& fd)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 100; ++attempt)
        {
            created = target.getSiblingFile ("." + target.getFileName() + "." + juce::String::toHexString (random.nextInt()) + ".tmp");
            fd = ::open (created.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (fd >= 0)
                return juce::Result::ok();

            if (errno != EEXIST)
                return systemError (errno);
        }

        return juce::Result::fail ("no free name for a temporary file");
    }

    // Writes, keeps the permissions of the file replaced, flushes and closes: every step's
    // result counts, the close's too (some file systems report a failed write only there).
    juce::Result writeAndClose (int fd, const juce::File& target, const void* data, size_t size)
    {
        Descriptor file (fd);
        auto result = writeAll (fd, static_cast<const char*> (data), size);

        struct stat replaced {};
        if (result.wasOk() && ::stat (target.getFullPathName().toRawUTF8(), &replaced) == 0 && S_ISREG (replaced.st_mode)
            && ::fchmod (fd, replaced.st_mode & 07777) != 0)
            result = systemError (errno);

        if (result.wasOk() && ::fsync (fd) != 0)
            result = systemError (errno);

        if (::close (file.release()) != 0 && result.wasOk())
            result = systemError (errno);

        return result;
    }
}

juce::Result RegularFile::read (const juce::File& file, juce::MemoryBlock& bytes)
{
    const auto fullPath = file.getFullPathName();
    const auto* path = fullPath.toRawUTF8();
    struct stat info {};

    // Looked at before opening: opening a FIFO for reading waits for a writer.
    if (::stat (path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::Result::fail ("no such file") : systemError (errno);

    if (const auto problem = problemWith (info); problem.isNotEmpty())
        return juce::Result::fail (problem);

    // Opened without waiting and looked at again through the open file, in case the path was
    // replaced by something else in between.
    Descriptor opened (::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));

    if (opened.fd < 0)
        return systemError (errno);

    if (::fstat (opened.fd, &info) != 0)
        return systemError (errno);

    if (const auto problem = problemWith (info); problem.isNotEmpty())
        return juce::Result::fail (problem);

    return BoundedRead::readAll (static_cast<size_t> (info.st_size), bytes, [&opened] (char* into, size_t room, size_t& got)
    {
        for (;;)
        {
            const auto count = ::read (opened.fd, into, room);

            if (count >= 0)
            {
                got = static_cast<size_t> (count);
                return juce::Result::ok();
            }

            if (errno != EINTR)
                return systemError (errno);
        }
    });
}

juce::Result RegularFile::replace (const juce::File& target, const void* data, size_t size)
{
    juce::File temporary;
    int fd = -1;

    if (auto created = createSibling (target, temporary, fd); created.failed())
        return created;

    auto result = writeAndClose (fd, target, data, size);

    if (result.wasOk() && ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        result = systemError (errno);

    // A temporary file that cannot be removed either is left for the user: nothing else could
    // be done about it, and the failure reported is the write's.
    if (result.failed())
        ::unlink (temporary.getFullPathName().toRawUTF8());

    return result;
}

#endif
