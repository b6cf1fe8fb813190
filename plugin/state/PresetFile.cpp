#include "plugin/state/PresetFile.h"

#include "plugin/state/XmlTextParser.h"

std::unique_ptr<juce::XmlElement> PresetFile::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return nullptr;

    return parse (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> PresetFile::parse (const void* data, size_t size)
{
    const auto numBytes = static_cast<int> (juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto isUtf16 = numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                                           || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));

    // The framework's XML parser reads past the end of text that is not valid UTF-8; text read
    // as UTF-16 is re-encoded by the framework and is valid.
    if (! isUtf16 && ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), numBytes))
        return nullptr;

    return XmlTextParser::parse (juce::String::createStringFromData (data, numBytes));
}

bool PresetFile::write (const juce::XmlElement& xml, const juce::File& target)
{
    const auto isNew = ! target.exists();

    // The framework's file writer goes through a temporary sibling file and renames it over
    // the target only after the whole text was written and flushed.
    if (! xml.writeTo (target))
        return false;

    const auto now = juce::Time::getCurrentTime();

    if (isNew)
        target.setCreationTime (now);

    target.setLastModificationTime (now);
    return true;
}
