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

    // What reading a file gave: its XML, or null and why ("no such file", "not an XML
    // file", and what RegularFile::read refuses).
    struct Reading
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::String problem;
    };

    // Reads the file through RegularFile::read and parses it.
    static Reading read (const juce::File& file);

    // Parses a file's bytes (UTF-8, or UTF-16 with a byte-order mark) through XmlTextParser;
    // null for text that is not valid UTF-8 or that the parser refuses. The text alone is parsed: a document type that names another file is
    // not followed, so a preset cannot make the plug-in read other files (or a device that
    // never ends).
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

    // Writes through RegularFile::replace: the target is replaced only by the complete file.
    // Fails, with the reason and the target untouched, when any step of the write fails.
    static juce::Result write (const juce::XmlElement& xml, const juce::File& target);
};
