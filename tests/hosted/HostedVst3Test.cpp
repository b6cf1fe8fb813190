/*
 * Loads the built plug-in as a VST3 host would and checks its description, its installed copy, its
 * parameter list, its MIDI output and a click in its window. The instance under test comes from
 * loadBundle, and a null one ends the test. Where an expected value depends on the plug-in itself,
 * a second instance is made directly from its classes and serves only as the reference. Parameters
 * are matched between the two by index, so both must list them in the same order.
 */
#include "pattern/ParameterIds.h"
#include "support/MidiEvents.h"
#include "support/ScriptedPlayHead.h"
#include "app/OstinalPlugin.h"
#include "support/SystemMessageQueue.h"

#include <gtest/gtest.h>

#include <functional>

// Loads the built bundle through the VST3 interface, as a host does; nothing here calls the
// plug-in's classes directly.
namespace
{
    // The bundle folder holds the binary at Contents/<architecture>/Ostinal.so.
    juce::File builtBundle()
    {
        return juce::File (OSTINAL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    // Scans the bundle and makes an instance of the one type it finds, at 48 kHz and 512 samples a
    // block. No type or more than one gives null and leaves description untouched. A failed
    // creation also gives null, but with description filled in, and its error text is dropped.
    std::unique_ptr<juce::AudioPluginInstance> loadBundle (juce::PluginDescription& description,
                                                           const juce::File& bundle = builtBundle())
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());

        if (types.size() != 1)
            return nullptr;

        description = *types[0];
        juce::String error;
        return format.createInstanceFromDescription (description, 48000.0, 512, error);
    }
}

TEST (HostedVst3, DescribesItselfAsTheMidiEffect)
{
    juce::PluginDescription description;
    auto plugin = loadBundle (description);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (description.name, "Ostinal");
    EXPECT_EQ (description.manufacturerName, "Kelderwickor");
    EXPECT_EQ (description.version, "2.0.0");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (plugin->getName(), "Ostinal");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 0);
}

TEST (HostedVst3, InstalledBundleIsTheBuiltOneAndLoads)
{
#ifdef OSTINAL_INSTALLED_VST3
    const juce::File installed (OSTINAL_INSTALLED_VST3);
    // The architecture folder's name is taken from the built binary's own path, so it need not be
    // spelled out here.
    const auto binary = installed.getChildFile ("Contents").getChildFile (juce::File (OSTINAL_VST3_BINARY).getParentDirectory().getFileName())
                            .getChildFile ("Ostinal.so");
    ASSERT_TRUE (binary.existsAsFile()) << binary.getFullPathName();
    // Comparing the whole content catches an older copy left in the install folder, which might
    // load just as well.
    EXPECT_TRUE (binary.hasIdenticalContentTo (juce::File (OSTINAL_VST3_BINARY)));

    juce::PluginDescription description;
    auto plugin = loadBundle (description, installed);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (description.name, "Ostinal");
    EXPECT_EQ (description.manufacturerName, "Kelderwickor");
#else
    GTEST_SKIP() << "this build does not install the bundles";
#endif
}

TEST (HostedVst3, ExposesTheParametersInOrder)
{
    juce::PluginDescription description;
    auto plugin = loadBundle (description);
    ASSERT_NE (plugin, nullptr);

    OstinalAudioProcessor reference;
    const auto& expected = reference.getParameters();
    const auto& hosted = plugin->getParameters();
    ASSERT_EQ (expected.size(), 11578);   // the original 11,079, the probability and ratchet pairs, the live input, humanise,
                                          // the length switches, the conditions, fill and the fill key
    ASSERT_GE (hosted.size(), expected.size());

    // The hosted list may be longer than the plug-in's own, so only the shared first part is
    // compared. The checks stop at the first mismatch, because one parameter inserted early would
    // shift all the later ones.
    for (int i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ (hosted[i]->getName (100), expected[i]->getName (100)) << "index " << i;
        ASSERT_FLOAT_EQ (hosted[i]->getDefaultValue(), expected[i]->getDefaultValue()) << "index " << i;
    }
}

TEST (HostedVst3, PassesIncomingMidiThroughAndPlaysWithTheHostTransport)
{
    juce::PluginDescription description;
    auto plugin = loadBundle (description);
    ASSERT_NE (plugin, nullptr);

    ScriptedPlayHead playHead;
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);

    // Stopped: incoming MIDI comes back unchanged and nothing is added.
    playHead.position = ScriptedPlayHead::playing (0.0);
    playHead.position->setIsPlaying (false);
    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 64), 17);
    incoming.addEvent (juce::MidiMessage::noteOff (1, 72), 400);
    // processBlock rewrites the buffer it is given, so it gets a copy and incoming stays as the
    // reference.
    auto midi = incoming;
    plugin->processBlock (audio, midi);
    EXPECT_EQ (eventsOf (midi), eventsOf (incoming));

    // Two bars at 120 BPM: every row plays four beats a bar.
    std::vector<MidiEvent> events;
    const auto quartersPerBlock = 512.0 / 24000.0;

    // At 120 BPM and 48 kHz a quarter note is 24000 samples. 375 blocks of 512 are 192000 samples,
    // so eight quarters or exactly two bars of 4/4; one block more would reach the start of bar
    // three.
    for (int block = 0; block < 375; ++block)
    {
        playHead.position = ScriptedPlayHead::playing (block * quartersPerBlock);
        midi.clear();
        plugin->processBlock (audio, midi);
        // The block number goes along with each event, since sample positions start again from 0
        // in every block.
        const auto e = eventsOf (midi, block);
        events.insert (events.end(), e.begin(), e.end());
    }

    std::vector<MidiEvent> noteOns;
    std::copy_if (events.begin(), events.end(), std::back_inserter (noteOns), [] (const MidiEvent& e) { return e.isNoteOn(); });
    ASSERT_EQ (noteOns.size(), 2u * 4u * 5u);

    // Row 0's first bar: quarter notes 0..3 are samples 0, 24000, 48000, 72000.
    EXPECT_EQ (noteOns[0], noteOnAt (0, 0, 36, 95));
    // The five rows sound together on each quarter with row 0 first, so its notes are five apart
    // in the list. Block 46 starts at 46 * 512 = 23552, and 448 more is sample 24000; likewise 93
    // * 512 + 384 = 48000 and 140 * 512 + 320 = 72000.
    EXPECT_EQ (noteOns[5], noteOnAt (46, 448, 36, 95));
    EXPECT_EQ (noteOns[10], noteOnAt (93, 384, 36, 95));
    EXPECT_EQ (noteOns[15], noteOnAt (140, 320, 36, 95));

    plugin->releaseResources();
}

namespace
{
    // What the hosted instance tells its host: gesture begins and ends and parameter changes.
    struct HostedRecorder : juce::AudioProcessorListener
    {
        // Each notice is kept as text in the order it came, so parameter 7 going to 0 reads
        // "change 7 0" and a whole gesture can be compared as one string.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.add ("change " + juce::String (index) + " " + juce::String (value)); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::StringArray events;
    };

    // Handles system messages until the condition holds or the time is up, sleeping 5 ms whenever
    // the queue is empty. The condition is asked once more at the end, and that answer is
    // returned. One that stays false makes this a plain wait that keeps the windows working.
    template <typename Condition>
    bool pumpUntil (Condition done, int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (5);
        return done();
    }

    // The centre of row 0's beat 2 in the editor, laid out as the plug-in lays it out.
    juce::Point<int> beatTwoCentre()
    {
        OstinalPlugin reference;
        std::unique_ptr<juce::AudioProcessorEditor> editor (reference.createEditor());
        editor->createComponentSnapshot (editor->getLocalBounds());   // rows lay their beats out as they paint

        // Searches depth first and returns the first toggle button named "2", so it relies on row
        // 0 coming before the other rows among the children. A std::function lets the lambda call
        // itself.
        std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& c) -> juce::Component*
        {
            for (auto* child : c.getChildren())
            {
                if (child->getName() == "2" && dynamic_cast<juce::ToggleButton*> (child) != nullptr)
                    return child;
                if (auto* found = find (*child))
                    return found;
            }
            return nullptr;
        };
        auto* beat = find (*editor);
        return beat == nullptr ? juce::Point<int> (-1, -1) : editor->getLocalArea (beat, beat->getLocalBounds()).getCentre();
    }
}

// A click in the hosted plug-in's own window (through the X server, as a user's) reaches the
// host as one gesture on the beat's parameter around its new value. Needs a display and
// xdotool (the display test script runs it).
TEST (HostedVst3, AClickInTheEditorReachesTheHostAsOneGesture)
{
    if (std::getenv ("DISPLAY") == nullptr || ! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs a display and xdotool";

    const auto target = beatTwoCentre();
    ASSERT_GE (target.x, 0);

    juce::PluginDescription description;
    auto plugin = loadBundle (description);
    ASSERT_NE (plugin, nullptr);
    HostedRecorder host;
    plugin->addListener (&host);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (true);
    pumpUntil ([] { return false; }, 1500);   // the plug-in's window opens and paints

    const auto onScreen = editor->localPointToGlobal (target);
    // Whatever opening the editor reported is dropped, so that only the click's events are
    // compared.
    host.events.clear();
    juce::ChildProcess xdotool;
    ASSERT_TRUE (xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (onScreen.x), juce::String (onScreen.y), "click", "1" }));
    xdotool.waitForProcessToFinish (5000);

    // Begin, change and end make three events. The further 300 ms give a stray fourth time to
    // arrive, and it would fail the comparison of the whole list below.
    pumpUntil ([&] { return host.events.size() >= 3; }, 3000);
    pumpUntil ([] { return false; }, 300);   // nothing more follows

    OstinalAudioProcessor reference;
    const auto beatIndex = reference.getParameterTree()->getParameter (ParameterIds::beatOnOff (0, 2))->getParameterIndex();
    EXPECT_EQ (host.events.joinIntoString (", "),
               "begin " + juce::String (beatIndex) + ", change " + juce::String (beatIndex) + " 0, end " + juce::String (beatIndex));
    EXPECT_EQ (plugin->getParameters()[beatIndex]->getValue(), 0.0f);

    // The editor has to go before its plug-in. The recorder is declared after the plug-in and so
    // is destroyed first, which is why it must be removed here and not left registered.
    editor.reset();
    plugin->removeListener (&host);
}
