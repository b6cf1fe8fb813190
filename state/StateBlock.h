#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads the host state block: magic "VC2!", a 32-bit little-endian length N, N bytes of UTF-8
// XML text and a zero byte, as the framework's own reader does, except that text that is not
// valid UTF-8 is refused (the framework's XML parser reads past the end of such text) and the
// text goes through XmlTextParser.
class StateBlock
{
public:
    // The block's XML, or null when the block is 8 bytes or shorter, has another magic, a
    // length of 0 or less, text that is not valid UTF-8, or text XmlTextParser refuses. At most
    // min (N, size - 8) bytes after the header are read.
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
};
