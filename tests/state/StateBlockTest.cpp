/*
 * Checks the binary state that a host saves and restores: an 8-byte header with a magic number and
 * a length, the XML text, and a closing zero byte. Blocks come from a processor, or are built by
 * hand from text so that single fields can be wrong. Each is given to setStateInformation, and the
 * result is read from the live values, the preset name, the seed and the block saved next. A block
 * that is taken raises loadSaveState to 1, while a refused one has to leave the state byte for
 * byte as it was.
 */
#include "pattern/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace
{
    juce::MemoryBlock stateOf (OstinalAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // The XML text of a state block (after the header, without the zero byte).
    juce::String textOf (const juce::MemoryBlock& block)
    {
        // The 9 is the 8 header bytes plus the zero byte. The test for more than 9 also keeps the
        // unsigned size from wrapping round in the subtraction.
        return block.getSize() > 9 ? juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9)
                                   : juce::String();
    }

    // A host state block written by hand: magic, length field, text, zero byte.
    juce::MemoryBlock blockOf (const juce::String& text, juce::uint32 magic = 0x21324356, juce::int64 length = -1)
    {
        juce::MemoryOutputStream out;
        // writeInt puts the lowest byte first, so 0x21324356 becomes 56 43 32 21, the characters
        // "VC2!".
        out.writeInt ((int) magic);
        // A length of -1 stands for the real size of the text in bytes, and other values are
        // written as given. 0xfffffff0 arrives as a positive 64-bit number and becomes -16 when
        // narrowed to an int, which gives the negative length case.
        out.writeInt ((int) (length >= 0 || length < -1 ? length : (juce::int64) text.getNumBytesAsUTF8()));
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    float live (OstinalAudioProcessor& p, const juce::String& id)
    {
        return p.getParameterTree()->getRawParameterValue (id)->load();
    }

    // Nothing is clamped or snapped to a step here, so the caller has to pass a legal value if it
    // expects the same one back after a restore.
    void setLive (OstinalAudioProcessor& p, const juce::String& id, float value)
    {
        p.getParameterTree()->getRawParameterValue (id)->store (value);
    }

    // A small state: the name child and a few values.
    const juce::String smallState = "<state><nameTree beatA=\"0\"/>"
                                    "<PARAM id=\"velocityR0B1\" value=\"0.25\"/>"
                                    "<PARAM id=\"midiNoteNumber2\" value=\"60\"/></state>";
}

TEST (StateBlock, RoundTripOfEveryParameterIsExact)
{
    OstinalAudioProcessor original;
    auto& tree = *original.getParameterTree();
    // A fixed seed repeats the same draws, so a failure can be reproduced.
    std::mt19937 random (20261215);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (const auto& parameter : original.getInstanceParameters())
    {
        const auto& id = parameter.id();
        const auto& range = tree.getParameterRange (id);
        // A range with steps draws a whole number of steps: 0 to 2 in steps of 1 gives 0, 1 or 2.
        // A value between steps would be snapped on restore and would not come back equal. Ranges
        // without steps take any point, limited to the ends in case the arithmetic rounds past
        // them.
        const auto value = range.interval > 0.0f
                             ? range.start + range.interval * (float) std::uniform_int_distribution<int> (0, (int) std::round ((range.end - range.start) / range.interval)) (random)
                             : juce::jlimit (range.start, range.end, range.start + (range.end - range.start) * unit (random));
        setLive (original, id, value);
    }

    // The seed is no parameter but an attribute of the root, so the loop above does not cover it.
    original.setSeed (1234567);

    // Both instances hold the signal cleared, as an open editor leaves it.
    setLive (original, ParameterIds::loadSaveState, 0.0f);
    const auto first = stateOf (original);

    OstinalAudioProcessor restored;
    restored.setStateInformation (first.getData(), (int) first.getSize());
    EXPECT_EQ (live (restored, ParameterIds::loadSaveState), 1.0f);
    EXPECT_EQ (restored.getSeed(), 1234567u);
    // The restore has just raised the signal, and leaving it at 1 would make the second block
    // differ from the first.
    setLive (restored, ParameterIds::loadSaveState, 0.0f);
    const auto second = stateOf (restored);

    // Equal bytes also cover the order of the children, the name and the way each number is
    // written.
    EXPECT_TRUE (first == second) << "sizes " << first.getSize() << " and " << second.getSize();


    // The values are compared as well, because two different floats that were written as the same
    // text would still give equal blocks.
    int different = 0;

    for (const auto& parameter : original.getInstanceParameters())
        if (live (original, parameter.id()) != live (restored, parameter.id()))
            ++different;

    EXPECT_EQ (different, 0);
}

TEST (StateBlock, ByteLayoutOfAFreshInstance)
{
    OstinalAudioProcessor p;
    setLive (p, ParameterIds::velocity (2, 7), 0.5f);
    const auto block = stateOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto size = block.getSize();

    // Has to hold before the lines below, which subtract 9 from the size and read the last byte.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length field counts the text alone, without the 8 header bytes and the zero byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) size - 9);
    // The host's text is a single line, unlike a preset file, which has line breaks and
    // indentation.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state><nameTree untitled=\"0\"/><PARAM id=\""));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"loadSaveState\" value=\"0.0\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"barsToRepeatOver\" value=\"1.0\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"velocityR2B7\" value=\"0.5\"/>"));   // the live value, not the tree's

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // One child for the name and one for each parameter.
    ASSERT_EQ (xml->getNumChildElements(), 1 + ParameterIds::numParameters);

    // One "PARAM" per parameter (found by ID, not by position), attributes "id" then "value".
    std::set<juce::String> ids;

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        EXPECT_EQ (param->getNumAttributes(), 2);
        EXPECT_EQ (param->getAttributeName (0), "id");
        EXPECT_EQ (param->getAttributeName (1), "value");
        // A repeated ID would collapse in the set. As the number of children is fixed above,
        // another ID would then be missing from the comparison below.
        ids.insert (param->getStringAttribute ("id"));
    }

    std::set<juce::String> expected;
    for (const auto& parameter : p.getInstanceParameters())
        expected.insert (parameter.id());

    EXPECT_EQ (ids, expected);
}

TEST (StateBlock, GetStateLeavesTheSharedTreeAlone)
{
    // Hosts call getStateInformation from their own threads; writing the shared tree there
    // would race the message thread.
    struct Counter : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
        int changes = 0;
    };

    OstinalAudioProcessor p;
    // Makes the live value differ from the one in the tree, so a save that brought the tree up to
    // date would be counted as a change.
    setLive (p, ParameterIds::beatOnOff (0, 3), 0.0f);
    Counter counter;
    p.getParameterTree()->state.addListener (&counter);

    const auto block = stateOf (p);
    // The counter is destroyed before the processor, so it has to be taken off the tree first.
    p.getParameterTree()->state.removeListener (&counter);

    // The two checks belong together: the tree was not written, and yet the block holds the live
    // value.
    EXPECT_EQ (counter.changes, 0);
    EXPECT_TRUE (textOf (block).contains ("<PARAM id=\"beatOnOff0B3\" value=\"0.0\"/>"));
}

TEST (StateBlock, BadBlocksChangeNothing)
{
    const auto good = blockOf (smallState);
    const auto xmlLength = (juce::int64) smallState.getNumBytesAsUTF8();

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };

    std::vector<Case> cases;

    // Sizes 0 to 8 run from an empty block through parts of the header to a whole header with no
    // text after it.
    for (size_t n = 0; n <= 8; ++n)
        cases.push_back ({ "first bytes only", juce::MemoryBlock (good.getData(), n) });

    // Differs from the right magic number in a single bit.
    cases.push_back ({ "wrong magic", blockOf (smallState, 0x21324357) });
    cases.push_back ({ "length 0", blockOf (smallState, 0x21324356, 0) });
    cases.push_back ({ "negative length", blockOf (smallState, 0x21324356, 0xfffffff0) });
    // Ten bytes fewer cut off "</state>" and the "/>" before it, so the XML ends inside its last
    // element although the block itself is complete.
    cases.push_back ({ "length shorter than the XML", blockOf (smallState, 0x21324356, xmlLength - 10) });
    // Takes away the zero byte and the last 11 bytes of text, so the block ends inside the last
    // value while the length field still gives the full length.
    cases.push_back ({ "truncated XML", juce::MemoryBlock (good.getData(), good.getSize() - 12) });
    cases.push_back ({ "not XML", blockOf ("velocityR0B1=0.25") });
    cases.push_back ({ "another root", blockOf ("<states><PARAM id=\"velocityR0B1\" value=\"0.25\"/></states>") });
    cases.push_back ({ "root is a parameter", blockOf ("<PARAM id=\"velocityR0B1\" value=\"0.25\"/>") });

    // Bytes that are not UTF-8 made the framework's XML parser read past the end of the text.
    auto invalidUtf8 = blockOf ("<?xx" + smallState);
    // Offset 10 is the 8 header bytes plus "<?", so the two bytes replace the "xx" put there for
    // them.
    static_cast<char*> (invalidUtf8.getData())[10] = (char) 0xff;
    static_cast<char*> (invalidUtf8.getData())[11] = (char) 0xff;
    cases.push_back ({ "not UTF-8", invalidUtf8 });

    // The framework's XML parser loops forever on a processing instruction followed by text
    // inside an element.
    cases.push_back ({ "processing instruction in an element", blockOf ("<?xml version=\"1.0\"?><state><?pi?>x</state>") });

    // Text ending inside a hexadecimal character reference made the parser read past its end.
    cases.push_back ({ "ends inside a character reference", blockOf ("<?xml?><state>&#x") });
    cases.push_back ({ "ends inside a character reference in a value", blockOf ("<state><PARAM id=\"velocityR0B1\" value=\"&#x4f") });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what + juce::String (" (") + juce::String ((int) c.block.getSize()) + " bytes)");
        // A new processor for each case, so that damage done by one block cannot carry over into
        // the next.
        OstinalAudioProcessor p;
        const auto before = stateOf (p);

        p.setStateInformation (c.block.getData(), (int) c.block.getSize());

        // 0.75 is the default. Several of the blocks carry 0.25 for this parameter, which would
        // show here if they were applied in part.
        EXPECT_EQ (live (p, ParameterIds::velocity (0, 1)), 0.75f);
        // A refused block must not raise the signal either, or an open editor would be told of a
        // reload that did not happen.
        EXPECT_EQ (live (p, ParameterIds::loadSaveState), 0.0f);
        EXPECT_TRUE (stateOf (p) == before);
    }
}

TEST (StateBlock, RootTagIsMatchedWithoutLetterCase)
{
    for (const auto* root : { "state", "STATE", "State" })
    {
        SCOPED_TRACE (root);
        OstinalAudioProcessor p;
        // "state>" occurs in the opening and the closing tag, so both change together and the XML
        // stays well formed.
        const auto block = blockOf (smallState.replace ("state>", juce::String (root) + ">"));
        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (live (p, ParameterIds::velocity (0, 1)), 0.25f);
        EXPECT_EQ (live (p, ParameterIds::midiNoteNumber (2)), 60.0f);
        EXPECT_EQ (live (p, ParameterIds::velocity (0, 2)), 0.75f);   // not mentioned: unchanged
        EXPECT_EQ (p.getPresetName(), "beatA");
    }
}

TEST (StateBlock, LengthFieldLargerThanTheBlockReadsWhatIsThere)
{
    OstinalAudioProcessor p;
    // The field claims 1,048,576 bytes where there are far fewer. The read has to stop at the end
    // of the block, and the text found there is still used.
    const auto block = blockOf (smallState, 0x21324356, 1 << 20);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (live (p, ParameterIds::velocity (0, 1)), 0.25f);
}

TEST (StateBlock, RestoreRaisesTheStateReloadedSignal)
{
    // Listens on the parameter itself, the way a host hears of changes, and not through the
    // parameter tree.
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { values.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
    };

    OstinalAudioProcessor p;
    auto* signal = p.getParameterTree()->getParameter (ParameterIds::loadSaveState);
    Heard heard;
    signal->addListener (&heard);

    // A refused block goes first, to show that listeners hear nothing unless a state is really
    // taken.
    const auto ignored = blockOf ("<other/>");
    p.setStateInformation (ignored.getData(), (int) ignored.getSize());
    EXPECT_TRUE (heard.values.empty());
    EXPECT_EQ (live (p, ParameterIds::loadSaveState), 0.0f);

    const auto restored = blockOf (smallState);
    p.setStateInformation (restored.getData(), (int) restored.getSize());
    // Taken off before the locals go: the listener is destroyed before the processor that holds a
    // pointer to it.
    signal->removeListener (&heard);

    EXPECT_EQ (live (p, ParameterIds::loadSaveState), 1.0f);
    // The raw value and the parameter's own value are stored apart, so both are checked.
    EXPECT_EQ (signal->getValue(), 1.0f);
    ASSERT_FALSE (heard.values.empty());
    // Just the last value counts, so a restore may drop the signal to 0 before it raises it.
    EXPECT_EQ (heard.values.back(), 1.0f);

    // With no editor to clear it, the signal is stored as 1.
    EXPECT_TRUE (textOf (stateOf (p)).contains ("<PARAM id=\"loadSaveState\" value=\"1.0\"/>"));
}

TEST (StateBlock, MissingNameChildIsPutFirst)
{
    struct Case
    {
        const char* what;
        const char* children;
        const char* expectedName;
    };

    // The name is the name of the child's first attribute, so a name child without attributes
    // counts as unnamed and gives "untitled". The second case keeps its name, "groove", although
    // its child has to move to the front.
    const Case cases[] = {
        { "no name child", "<PARAM id=\"velocityR0B1\" value=\"0.25\"/>", "untitled" },
        { "name child further down", "<PARAM id=\"velocityR0B1\" value=\"0.25\"/><nameTree groove=\"0\"/>", "groove" },
        { "name child without a name", "<nameTree/><PARAM id=\"velocityR0B1\" value=\"0.25\"/>", "untitled" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OstinalAudioProcessor p;
        const auto block = blockOf ("<state>" + juce::String (c.children) + "</state>");
        p.setStateInformation (block.getData(), (int) block.getSize());

        const auto& state = p.getParameterTree()->state;
        EXPECT_TRUE (state.getChild (0).hasType ("nameTree"));
        EXPECT_EQ (p.getPresetName(), c.expectedName);
        // The name child has to hang in the processor's own tree, where a later save will look for
        // it.
        EXPECT_EQ (state.getChildWithName ("nameTree").getParent(), state);
        EXPECT_EQ (live (p, ParameterIds::velocity (0, 1)), 0.25f);
        // Putting the name first must not lose the parameter's entry.
        EXPECT_TRUE (state.getChildWithProperty ("id", "velocityR0B1").isValid());
    }
}

TEST (StateBlock, StoredValuesBecomeLegalValues)
{
    struct Case
    {
        juce::String id;
        const char* stored;
        float expected;
    };

    // Text that is no number as a whole gives the parameter's default, so "0.5abc" becomes 0.75
    // and not 0.5, while spaces around a number are ignored. Numbers outside the range go to the
    // nearest end: 1.5 becomes 1, and -3 becomes -1 for the swing. Infinities and numbers too
    // large for a float are treated in the same way, but a NaN has no nearest value and gives the
    // default.
    const Case cases[] = {
        { ParameterIds::velocity (0, 1), "nan", 0.75f },             // default
        { ParameterIds::velocity (0, 1), "-NaN", 0.75f },
        { ParameterIds::velocity (0, 1), "inf", 1.0f },              // nearest legal value
        { ParameterIds::velocity (0, 1), "-inf", 0.0f },
        { ParameterIds::velocity (0, 1), "1e400", 1.0f },
        { ParameterIds::velocity (0, 1), "1e99999999999", 1.0f },    // exponents too long for an int
        { ParameterIds::velocity (0, 1), "1e-99999999999", 0.0f },
        { ParameterIds::velocity (0, 1), "abc", 0.75f },
        { ParameterIds::velocity (0, 1), "", 0.75f },
        { ParameterIds::velocity (0, 1), "-", 0.75f },
        { ParameterIds::velocity (0, 1), "0.5abc", 0.75f },
        { ParameterIds::velocity (0, 1), " 0.5 ", 0.5f },
        { ParameterIds::velocity (0, 1), "1.5", 1.0f },
        { ParameterIds::userSetSwing (1, 2), "-3", -1.0f },
        { ParameterIds::userSetSwing (1, 2), "-0.25", -0.25f },
        { ParameterIds::userSetSwing (1, 2), "2.5e-1", 0.25f },
        { ParameterIds::midiNoteNumber (2), "0", 1.0f },
        { ParameterIds::midiNoteNumber (2), "text", 38.0f },        // this row's own default
        { ParameterIds::midiNoteNumber (2), "200", 127.0f },
        { ParameterIds::selectedNumberOfBeats (3), "4.3", 4.5f },   // snapped to the step
        { ParameterIds::selectedNumberOfBeats (3), "1e9", 32.0f },
        { "GlobalHumanisationfunctionSetting", "7", 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " = \"" + c.stored + "\"");
        OstinalAudioProcessor p;
        const auto block = blockOf ("<state><nameTree untitled=\"0\"/><PARAM id=\"" + c.id + "\" value=\"" + c.stored + "\"/></state>");
        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (live (p, c.id), c.expected);
    }
}

TEST (StateBlock, SeedIsReadOnlyWhenItIsOne)
{
    // A seed is decimal digits for 0 to 2^31 - 1; anything else plays the default seed and
    // is not written back.
    struct Case
    {
        const char* stored;
        std::uint32_t expected;
        const char* written;   // the root's seed attribute when saved again, or null
    };

    // 2147483647 is 2^31 - 1, the last value taken, and one more is refused. "007" comes back as
    // "7", as the number is kept and not its text.
    const Case cases[] = {
        { "12", 12, "12" },
        { "007", 7, "7" },
        { "2147483647", 2147483647u, "2147483647" },
        { "2147483648", 0, nullptr },
        { "-1", 0, nullptr },
        { "1e3", 0, nullptr },
        { "", 0, nullptr },
        { "seven", 0, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("seed=\"") + c.stored + "\"");
        OstinalAudioProcessor p;
        // Starting from 55 tells a seed that was reset to 0 from one that was left alone.
        p.setSeed (55);
        const auto block = blockOf ("<state seed=\"" + juce::String (c.stored) + "\"><nameTree untitled=\"0\"/></state>");
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getSeed(), c.expected);

        const auto saved = juce::parseXML (textOf (stateOf (p)));
        ASSERT_NE (saved, nullptr);
        // When the stored text was no seed, the attribute is left out of the next save and not
        // written as 0.
        EXPECT_EQ (saved->hasAttribute ("seed"), c.written != nullptr);
        if (c.written != nullptr)
        {
            EXPECT_EQ (saved->getStringAttribute ("seed"), c.written);
        }
    }

    // A state without a seed plays the default one.
    OstinalAudioProcessor p;
    // The small state has no seed attribute, so the 55 must not survive the restore.
    p.setSeed (55);
    const auto block = blockOf (smallState);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.getSeed(), 0u);
}
