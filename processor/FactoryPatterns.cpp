/*
 * Lists the patterns embedded in the binary and parses one by name. A name's position in names()
 * doubles as its index into the resource list, so entries must not be sorted, filtered or skipped
 * there.
 */
#include "FactoryPatterns.h"

#include "state/PresetFile.h"

#include <FactoryPatternData.h>

juce::StringArray FactoryPatterns::names()
{
    juce::StringArray result;

    for (int i = 0; i < FactoryPatternData::namedResourceListSize; ++i)
        result.add (juce::File::createFileWithoutCheckingPath (FactoryPatternData::originalFilenames[i]).getFileNameWithoutExtension());

    return result;
}

juce::String FactoryPatterns::displayName (const juce::String& name)
{
    return name.replaceCharacter ('_', ' ');
}

std::unique_ptr<juce::XmlElement> FactoryPatterns::load (const juce::String& name)
{
    // Case matters in this lookup, and an unknown name gives -1.
    const auto index = names().indexOf (name);

    if (index < 0)
        return nullptr;

    int size = 0;
    const auto* data = FactoryPatternData::getNamedResource (FactoryPatternData::namedResourceList[index], size);
    return data != nullptr ? PresetFile::parse (data, static_cast<size_t> (size)) : nullptr;
}
