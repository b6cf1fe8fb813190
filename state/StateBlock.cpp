/*
 * Checks the header, then the length, then the encoding, and builds a string only once all three
 * have passed.
 */
#include "state/StateBlock.h"

#include "state/XmlTextParser.h"

std::unique_ptr<juce::XmlElement> StateBlock::read (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + headerSize;
    // The stored length may exceed what was handed over: of 108 bytes claiming 500, jmin (500,
    // 100) leaves 100.
    const auto numBytes = juce::jmin (length, sizeInBytes - headerSize);

    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return nullptr;

    return XmlTextParser::parse (juce::String::fromUTF8 (text, numBytes));
}
