/*
 * Keeps named text values as child elements of one XML document and goes back to the file for each
 * read and write, so no copy of the settings stays in memory. A write loads the whole document,
 * changes or adds one entry and replaces the file, which carries the other entries over. The
 * folder is the state held between calls, and changing it redirects later reads and writes.
 */
#include "EditorSettings.h"

#include "state/RegularFile.h"

namespace EditorSettings
{
    namespace
    {
        // The layout the settings have always been stored in:
        // <PROPERTIES><VALUE name="zoom" val="125"/></PROPERTIES>
        const juce::Identifier rootTag ("PROPERTIES"), valueTag ("VALUE"), nameAttribute ("name"), valueAttribute ("val");

        // Returned by reference so that setFolder can assign to the one static object; the default
        // path is worked out on the first call.
        juce::File& folder()
        {
            static juce::File settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                             .getChildFile (JucePlugin_Manufacturer)
                                             .getChildFile (JucePlugin_Name);
            return settings;
        }

        juce::File file() { return folder().getChildFile (fileName); }

        // The stored settings, or an empty set when there is no readable file.
        std::unique_ptr<juce::XmlElement> readAll()
        {
            juce::MemoryBlock bytes;
            std::unique_ptr<juce::XmlElement> xml;
            if (RegularFile::read (file(), bytes).wasOk())
                xml = juce::parseXMLIfTagMatches (bytes.toString(), rootTag);
            // Never null: an unreadable file, malformed XML or a different root tag gives an empty
            // root, which read and write use without a check.
            return xml != nullptr ? std::move (xml) : std::make_unique<juce::XmlElement> (rootTag);
        }
    }

    juce::String read (const juce::String& name)
    {
        const auto all = readAll();
        for (const auto* value : all->getChildWithTagNameIterator (valueTag.toString()))
            if (value->getStringAttribute (nameAttribute) == name)
                return value->getStringAttribute (valueAttribute);
        return {};
    }

    bool write (const juce::String& name, const juce::String& value)
    {
        auto all = readAll();
        auto* entry = all->getChildByAttribute (nameAttribute, name);
        if (entry == nullptr)
        {
            entry = all->createNewChildElement (valueTag);
            entry->setAttribute (nameAttribute, name);
        }
        entry->setAttribute (valueAttribute, value);

        // A folder that cannot be made fails the write below.
        folder().createDirectory();
        const auto text = all->toString();
        // The length is in UTF-8 bytes without the terminator, not in characters.
        return RegularFile::replace (file(), text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk();
    }

    juce::File getFolder() { return folder(); }

    void setFolder (const juce::File& newFolder) { folder() = newFolder; }
}
