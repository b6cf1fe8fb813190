// The humanise switch through the whole plug-in: off, the stored fixtures and the factory
// patterns render to the same bytes whatever the twelve humanisation parameters hold; on,
// the render tool and the processor played at any block size give the same notes.

#include "support/RenderedFileReading.h"

#include "pattern/ParameterIds.h"
#include "processor/FactoryPatterns.h"
#include "state/PresetFile.h"
#include "state/StateTree.h"
#include "render/PatternRenderer.h"
#include "support/TestProcessor.h"

#include <algorithm>
#include <random>

namespace
{
    // The humanise switch itself is not in this list, so randomising the twelve leaves it as the
    // pattern has it.
    const char* const twelve[] = {
        ParameterIds::humanisationScalingFactor, ParameterIds::humanisationPopThreshold, ParameterIds::humanisationPopScalingFactor,
        ParameterIds::humanisationEmphasiseOne, ParameterIds::humanisationEmphasiseTheCount, ParameterIds::humanisationFunctionSetting,
        ParameterIds::pushPullSineSwing, ParameterIds::pushPullPhaseInvert, ParameterIds::pushPullMagnitude,
        ParameterIds::pushPullSwingReset, ParameterIds::pushPullPwm, ParameterIds::pushPullRateOfSwingInBars,
    };

    // Each of the twelve at a random value of its range (0 to 1, the shape 0 to 2).
    void randomiseTheTwelve (PatternValues& values, unsigned seed)
    {
        // The standard fixes the output of mt19937 for a given seed, so a failing seed gives the
        // same values again on another machine.
        std::mt19937 random (seed);
        for (const auto* id : twelve)
        {
            const auto top = juce::String (id) == ParameterIds::humanisationFunctionSetting ? 2.0f : 1.0f;
            // The remainder runs from 0 to 1000, so both ends of the range can occur: 250 becomes
            // 0.25, or 0.5 for the shape.
            values.set (id, top * static_cast<float> (random() % 1001) / 1000.0f);
        }
    }

    PatternValues valuesOf (const juce::XmlElement& xml)
    {
        auto values = StateTree::patternOf (xml);
        EXPECT_TRUE (values.has_value());
        // EXPECT_TRUE does not stop the test, so a default pattern stands in for a refused one and
        // the empty optional is not dereferenced.
        return values.value_or (PatternValues());
    }

    // Humanise on, every parameter acting.
    void humaniseEverything (const std::function<void (const char*, float)>& set)
    {
        // The setter comes from the caller so that a renderer's pattern and a live processor get
        // identical values from one list.
        set (ParameterIds::humanise, 1.0f);
        set (ParameterIds::humanisationScalingFactor, 0.3f);
        set (ParameterIds::humanisationFunctionSetting, 2.0f);
        set (ParameterIds::humanisationPopThreshold, 0.8f);
        set (ParameterIds::humanisationPopScalingFactor, 0.5f);
        set (ParameterIds::humanisationEmphasiseOne, 1.0f);
        set (ParameterIds::humanisationEmphasiseTheCount, 1.0f);
        set (ParameterIds::pushPullMagnitude, 1.0f);
        set (ParameterIds::pushPullPwm, 1.0f);
        set (ParameterIds::pushPullRateOfSwingInBars, 1.0f / 31.0f);
    }

    // Every note event of every track, in time order.
    std::vector<TickEvent> sortedNoteEvents (const RenderedPattern& pattern)
    {
        std::vector<TickEvent> events;
        for (const auto& track : pattern.getTracks())
            for (const auto& e : noteEventsOf (track.events))
                events.push_back (e);
        // The events were collected track by track, so they need sorting before they can be
        // compared with a stream that mixes the rows.
        std::sort (events.begin(), events.end());
        return events;
    }

    // Comparing the written file rather than the notes also catches a change in its other events
    // or in their order.
    juce::MemoryBlock bytesOf (const RenderedPattern& pattern)
    {
        juce::MemoryOutputStream out;
        pattern.toMidiFile().writeTo (out);
        return out.getMemoryBlock();
    }

    juce::File fixture (const juce::String& name)
    {
        return juce::File (OSTINAL_SOURCE_DIR).getChildFile ("tests/state/fixtures").getChildFile (name);
    }
}

TEST (HumanisedRender, WithHumaniseOffTheFixturesRenderTheirStoredBytesWhateverTheTwelveHold)
{
    for (const juce::String name : { "before_probability", "before_live_input" })
    {
        SCOPED_TRACE (name);
        const auto xml = PresetFile::read (fixture (name + ".ostnl")).xml;
        ASSERT_NE (xml, nullptr);
        PatternRenderer renderer (valuesOf (*xml));
        randomiseTheTwelve (renderer.getPattern(), 5);

        RenderSettings settings;
        settings.bars = 8;
        // The bar count has to match the stored "_8_bars" file, or the bytes would differ whatever
        // the parameters do.
        settings.blockSize = 64;
        juce::MemoryBlock stored;
        ASSERT_TRUE (fixture (name + "_8_bars.mid").loadFileAsData (stored));
        EXPECT_TRUE (bytesOf (renderer.render (settings)) == stored);
    }
}

TEST (HumanisedRender, WithHumaniseOffTheFactoryPatternsRenderTheSameBytesWhateverTheTwelveHold)
{
    for (const auto& name : FactoryPatterns::names())
    {
        SCOPED_TRACE (name);
        PatternRenderer renderer (valuesOf (*FactoryPatterns::load (name)));
        RenderSettings settings;
        settings.bars = 8;
        // Taken before any of the twelve is touched; the same renderer then renders again, which
        // relies on each render starting afresh.
        const auto before = bytesOf (renderer.render (settings));

        for (const auto seed : { 1u, 2u })
        {
            // Two seeds give two different sets of values, each compared with the untouched
            // render.
            randomiseTheTwelve (renderer.getPattern(), seed);
            EXPECT_TRUE (bytesOf (renderer.render (settings)) == before) << "values " << seed;
        }

        // The switch is what makes them act.
        renderer.getPattern().set (ParameterIds::humanise, 1.0f);
        // The twelve still hold the values of seed 2. Without this check the equal bytes above
        // could also mean that the parameters never reach the render.
        EXPECT_FALSE (bytesOf (renderer.render (settings)) == before);
    }
}

// A first render at the default block size is the yardstick. At each block size the renderer and
// then a live processor have to reproduce it.
TEST (HumanisedRender, RenderAndProcessorPlayTheSameHumanisedNotesAtEveryBlockSize)
{
    for (const auto& name : { "euclidean_groove", "triplet_ratchets", "probabilistic_hi_hat" })
    {
        SCOPED_TRACE (name);
        const auto xml = FactoryPatterns::load (name);
        PatternRenderer renderer (valuesOf (*xml));
        humaniseEverything ([&renderer] (const char* id, float v) { renderer.getPattern().set (id, v); });

        RenderSettings settings;
        settings.bars = 8;
        const auto rendered = sortedNoteEvents (renderer.render (settings));
        // Ons and offs both count, so this asks for more than 50 events; two nearly empty lists
        // would match without proving anything.
        ASSERT_GT (rendered.size(), 50u);

        for (const int blockSize : { 1, 64, 4096 })
        {
            SCOPED_TRACE (testing::Message() << blockSize << "-sample blocks");
            settings.blockSize = blockSize;
            EXPECT_EQ (sortedNoteEvents (renderer.render (settings)), rendered);

            // The processor as a host drives it, with the same pattern and seed.
            TestProcessor host (48000.0, blockSize);
            juce::MemoryBlock state;
            juce::AudioProcessor::copyXmlToBinary (*xml, state);
            // The pattern is loaded before the humanise values are set, since a state loaded
            // afterwards could overwrite them.
            host.processor->setStateInformation (state.getData(), (int) state.getSize());
            humaniseEverything ([&host] (const char* id, float v) { host.set (id, v); });
            const auto end = (long long) settings.endSample();
            std::vector<TickEvent> played;
            // The block count is rounded up so that the last partial block is played too: an end
            // at sample 10000 with blocks of 4096 gives 14095 / 4096 = 3 blocks.
            for (const auto& e : host.play ((end + blockSize - 1) / blockSize))
            {
                // Offsets count from the start of their block: offset 5 in block 2 of 64 samples
                // is sample 133.
                const auto sample = e.block * blockSize + e.offset;
                // The rounded-up last block can run past the end, so later events are dropped.
                // Masking the channel bits keeps note-ons and note-offs of any channel, 0x99 as
                // well as 0x90, and leaves out other messages.
                if (sample < end && e.bytes.size() == 3 && ((e.bytes[0] & 0xf0) == 0x90 || (e.bytes[0] & 0xf0) == 0x80))
                    played.push_back ({ settings.tickAt (sample), e.bytes });
            }
            std::sort (played.begin(), played.end());

            // The render ends notes still sounding at its end; the host's stream goes on.
            std::vector<TickEvent> renderedBeforeEnd;
            for (const auto& e : rendered)
                if (e.tick < settings.endTick())
                    renderedBeforeEnd.push_back (e);
            std::vector<TickEvent> playedBeforeEnd;
            // The same tick limit applies to the host's events, so one that lies before the last
            // sample but maps to the end tick is left out on both sides.
            for (const auto& e : played)
                if (e.tick < settings.endTick())
                    playedBeforeEnd.push_back (e);
            EXPECT_EQ (playedBeforeEnd, renderedBeforeEnd);
        }
    }
}
