#include "state/RegularFile.h"
#include "state/BoundedRead.h"

// The Windows form; RegularFilePosix.cpp is the POSIX one. The same rules through Win32: only
// a file on a disk is read (a device such as NUL or CON, or a pipe, is refused by its type
// after opening, which never waits for it), and a replacement is written beside the target,
// flushed, and swapped in with ReplaceFileW, which keeps the replaced file's attributes and
// access rights as the POSIX form keeps its permission bits.
#if JUCE_WINDOWS

 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>

 #include <utility>

namespace
{
    juce::Result systemError (DWORD error)
    {
        wchar_t* text = nullptr;
        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, error, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
        const auto message = length > 0 ? juce::String (text, length).trim() : "system error " + juce::String (static_cast<int> (error));
        LocalFree (text);
        return juce::Result::fail (message);
    }

    juce::Result lastError() { return systemError (GetLastError()); }

    const wchar_t* pathOf (const juce::String& fullPath) { return fullPath.toWideCharPointer(); }

    // Closes a handle when the scope ends; release() hands the closing to the caller.
    struct Handle
    {
        explicit Handle (HANDLE h) : handle (h) {}
        ~Handle()
        {
            if (isOpen())
                CloseHandle (handle);
        }

        bool isOpen() const noexcept { return handle != INVALID_HANDLE_VALUE; }
        HANDLE release() noexcept { return std::exchange (handle, INVALID_HANDLE_VALUE); }

        HANDLE handle;
    };

    // What keeps the opened file from being read, or nothing.
    juce::String problemWith (HANDLE file, juce::uint64& size)
    {
        if (GetFileType (file) != FILE_TYPE_DISK)
            return "not a regular file";

        BY_HANDLE_FILE_INFORMATION info {};
        if (! GetFileInformationByHandle (file, &info))
            return lastError().getErrorMessage();

        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return "a folder, not a file";

        size = (static_cast<juce::uint64> (info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        return size > RegularFile::maxBytes ? BoundedRead::tooLarge() : juce::String();
    }

    juce::Result writeAll (HANDLE file, const char* data, size_t size)
    {
        while (size > 0)
        {
            DWORD written = 0;
            const auto chunk = static_cast<DWORD> (juce::jmin (size, static_cast<size_t> (1 << 30)));

            if (! WriteFile (file, data, chunk, &written, nullptr))
                return lastError();

            data += written;
            size -= written;
        }

        return juce::Result::ok();
    }

    // Creates a file no one else has, beside the target: "." + the target's name + a random
    // suffix, as the POSIX form names it.
    juce::Result createSibling (const juce::File& target, juce::File& created, HANDLE& handle)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 100; ++attempt)
        {
            created = target.getSiblingFile ("." + target.getFileName() + "." + juce::String::toHexString (random.nextInt()) + ".tmp");
            const auto path = created.getFullPathName();
            handle = CreateFileW (pathOf (path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

            if (handle != INVALID_HANDLE_VALUE)
                return juce::Result::ok();

            if (const auto error = GetLastError(); error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return systemError (error);
        }

        return juce::Result::fail ("no free name for a temporary file");
    }

    // Writes, flushes and closes: every step's result counts, the close's too.
    juce::Result writeAndClose (HANDLE handle, const void* data, size_t size)
    {
        Handle file (handle);
        auto result = writeAll (handle, static_cast<const char*> (data), size);

        if (result.wasOk() && ! FlushFileBuffers (handle))
            result = lastError();

        if (! CloseHandle (file.release()) && result.wasOk())
            result = lastError();

        return result;
    }

    // Puts the written file in the target's place: over an existing target with ReplaceFileW
    // (the target's attributes and access rights stay), else by a move.
    juce::Result swapIn (const juce::File& temporary, const juce::File& target)
    {
        const auto from = temporary.getFullPathName();
        const auto to = target.getFullPathName();

        if (target.existsAsFile())
        {
            if (ReplaceFileW (pathOf (to), pathOf (from), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
                return juce::Result::ok();

            return lastError();
        }

        if (MoveFileExW (pathOf (from), pathOf (to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return juce::Result::ok();

        return lastError();
    }
}

juce::Result RegularFile::read (const juce::File& file, juce::MemoryBlock& bytes)
{
    const auto fullPath = file.getFullPathName();

    // A folder is told apart before opening: opening one fails with a less telling reason.
    // Devices have no attributes to look at everywhere; they are refused by type once open.
    const auto attributes = GetFileAttributesW (pathOf (fullPath));

    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return juce::Result::fail ("a folder, not a file");

    Handle opened (CreateFileW (pathOf (fullPath), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));

    if (! opened.isOpen())
    {
        const auto error = GetLastError();
        const auto missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY;
        return missing ? juce::Result::fail ("no such file") : systemError (error);
    }

    juce::uint64 size = 0;

    if (const auto problem = problemWith (opened.handle, size); problem.isNotEmpty())
        return juce::Result::fail (problem);

    return BoundedRead::readAll (static_cast<size_t> (size), bytes, [&opened] (char* into, size_t room, size_t& got)
    {
        DWORD read = 0;

        if (! ReadFile (opened.handle, into, static_cast<DWORD> (room), &read, nullptr))
            return lastError();

        got = read;
        return juce::Result::ok();
    });
}

juce::Result RegularFile::replace (const juce::File& target, const void* data, size_t size)
{
    juce::File temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;

    if (auto created = createSibling (target, temporary, handle); created.failed())
        return created;

    auto result = writeAndClose (handle, data, size);

    if (result.wasOk())
        result = swapIn (temporary, target);

    // A temporary file that cannot be removed either is left for the user: nothing else could
    // be done about it, and the failure reported is the write's.
    if (result.failed())
        DeleteFileW (pathOf (temporary.getFullPathName()));

    return result;
}

#endif
