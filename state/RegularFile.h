#pragma once

#include <juce_core/juce_core.h>

// Preset and state files on disk, read so that no path can hang the caller or fill its memory
// (a FIFO blocks whoever opens it, a device such as /dev/zero never ends), and written so that
// a failed write is reported and never leaves a partial file in place of the old one.
class RegularFile
{
public:
    // Far above any real preset or state (a whole pattern stores well under 1 MB).
    static constexpr size_t maxBytes = 4 * 1024 * 1024;

    // Reads the whole file into `bytes` when it is a regular file (or a link to one) of at most
    // maxBytes. The type is looked at before the file is opened, and again through the opened
    // file, so nothing but a regular file is ever read, and at most maxBytes + 1 bytes are read.
    // Fails with the reason otherwise: "no such file", "a folder, not a file", "not a regular
    // file", "larger than 4 MB", or the system's error.
    static juce::Result read (const juce::File& file, juce::MemoryBlock& bytes);

    // Writes the bytes to a new file in the target's folder, flushes it to the disk and renames
    // it over the target (keeping the permissions of a target it replaces), so the target holds
    // either its old content or all of the new. Fails, with the system's reason, at the first
    // step that fails; the target is then untouched and the temporary file removed.
    static juce::Result replace (const juce::File& target, const void* data, size_t size);
};
