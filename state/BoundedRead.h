#pragma once

#include "state/RegularFile.h"

// What reading a file has in common on every system: the reason a file too large is refused,
// and the loop that reads an opened file to its end without ever holding more than
// RegularFile::maxBytes + 1 bytes.
namespace BoundedRead
{
    inline juce::String tooLarge()
    {
        return "larger than " + juce::String (RegularFile::maxBytes / (1024 * 1024)) + " MB";
    }

    // Reads into `bytes` through readSome (char* into, size_t room, size_t& got), which reads up
    // to `room` bytes and sets `got` (0 at the end) or fails with the system's reason. The buffer
    // starts at the size the file reported and doubles while the file goes on, so a file that
    // grew after it was looked at is still read whole or refused as too large.
    template <typename ReadSome>
    juce::Result readAll (size_t reportedSize, juce::MemoryBlock& bytes, ReadSome&& readSome)
    {
        // One byte more than allowed is read, to notice a file that grew past the limit.
        const auto limit = RegularFile::maxBytes + 1;
        bytes.setSize (juce::jmin (reportedSize + 1, limit));
        size_t filled = 0;

        for (;;)
        {
            if (filled == bytes.getSize())
            {
                if (filled == limit)
                    break;

                bytes.setSize (juce::jmin (limit, filled * 2), false);
            }

            size_t got = 0;

            if (auto result = readSome (static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled, got); result.failed())
                return result;

            if (got == 0)
                break;

            filled += got;
        }

        if (filled > RegularFile::maxBytes)
            return juce::Result::fail (tooLarge());

        bytes.setSize (filled);
        return juce::Result::ok();
    }
}
