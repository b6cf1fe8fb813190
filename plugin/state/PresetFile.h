#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading and writing preset files: the parameter tree as XML text in the framework's default
// format (UTF-8 declaration, two-space indent, attributes wrapped at 60 columns, CR LF).
class PresetFile
{
public:
    static constexpr const char* extension = ".ostnl";
    static constexpr const char* pattern = "*.ostnl";

    // The file's XML, or null when it is missing, a directory or not well-formed XML.
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    // Parses a file's bytes (UTF-8, or UTF-16 with a byte-order mark) through XmlTextParser;
    // null for text that is not valid UTF-8 or that the parser refuses. The text alone is parsed: a document type that names another file is
    // not followed, so a preset cannot make the plug-in read other files (or a device that
    // never ends).
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

    // Writes through a temporary file in the same folder that replaces the target only when
    // complete; sets the creation time of a new file and the modification time to now.
    // Returns false, with the target untouched, when the write fails.
    static bool write (const juce::XmlElement& xml, const juce::File& target);
};
