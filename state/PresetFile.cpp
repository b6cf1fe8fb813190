/*
 * Converts between XML files and element trees, leaving the disk access to RegularFile. Reading
 * returns either a tree or a null pointer with the reason in words.
 */
#include "state/PresetFile.h"

#include "state/RegularFile.h"
#include "state/XmlTextParser.h"

PresetFile::Reading PresetFile::read (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (const auto loaded = RegularFile::read (file, bytes); loaded.failed())
        return { nullptr, loaded.getErrorMessage() };

    auto xml = parse (bytes.getData(), bytes.getSize());
    // Must be settled before the return moves xml out, which leaves it null.
    const auto problem = xml == nullptr ? juce::String ("not an XML file") : juce::String();
    return { std::move (xml), problem };
}

std::unique_ptr<juce::XmlElement> PresetFile::parse (const void* data, size_t size)
{
    // The framework calls below take an int length, so a larger size is cut to the int maximum
    // instead of wrapping.
    const auto numBytes = static_cast<int> (juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    const auto* bytes = static_cast<const juce::uint8*> (data);
    // A UTF-16 byte order mark is two bytes long, so shorter data is not tested for one.
    const auto isUtf16 = numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                                           || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));

    // The framework's XML parser reads past the end of text that is not valid UTF-8; text read
    // as UTF-16 is re-encoded by the framework and is valid.
    if (! isUtf16 && ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), numBytes))
        return nullptr;

    return XmlTextParser::parse (juce::String::createStringFromData (data, numBytes));
}

juce::Result PresetFile::write (const juce::XmlElement& xml, const juce::File& target)
{
    juce::MemoryOutputStream text;
    xml.writeTo (text);
    return RegularFile::replace (target, text.getData(), text.getDataSize());
}
