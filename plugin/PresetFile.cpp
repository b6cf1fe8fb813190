#include "PresetFile.h"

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
    return juce::parseXML (juce::String::createStringFromData (data, static_cast<int> (juce::jmin (size, (size_t) std::numeric_limits<int>::max()))));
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
