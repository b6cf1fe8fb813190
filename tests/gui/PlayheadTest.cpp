// The playhead: the processor publishes where playback is after every block, and the editor
// marks the playing beat (or, in an open bar strip, the playing bar of the cycle).

#include "EditorTestSupport.h"
#include "gui/rows/beatStrip.h"
#include "pattern/ParameterIds.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EditorTestSupport;

namespace
{
    // 120 BPM, 48 kHz, 512-sample blocks: 187.5 blocks a bar, a quarter note every 46.875.
    long long blockAtQuarter (double quarter) { return static_cast<long long> (std::ceil (quarter * 46.875)); }

    // Plays up to (and including) the block that starts at or after the quarter note.
    void playTo (TestProcessor& t, long long& block, double quarter)
    {
        for (; block <= blockAtQuarter (quarter); ++block)
            t.block (ScriptedPlayHead::playing (static_cast<double> (block) * t.quartersPerBlock()), 512, block);
    }

    void stop (TestProcessor& t)
    {
        auto stopped = ScriptedPlayHead::playing (0.0);
        stopped.setIsPlaying (false);
        t.block (stopped, 512);
    }

    bool isRingGrey (juce::Colour c) { return c.getRed() == 0xc4 && c.getGreen() == 0xc4 && c.getBlue() == 0xc4; }

    // Whether the playhead ring is drawn on the pad (read on its top rim, left of centre).
    bool ringedIn (const juce::Image& image, juce::Component& editor, juce::Component& pad)
    {
        const auto topLeft = editor.getLocalPoint (&pad, juce::Point<int> (pad.getWidth() / 3, 1));
        return isRingGrey (image.getPixelAt (topLeft.x, topLeft.y));
    }

    // Lets the editor show the playhead as published, then lists which of the pads it rings.
    std::vector<int> ringedPads (OstinalAudioProcessorEditor& editor, const std::function<juce::Component& (int)>& pad, int numPads)
    {
        editor.getFeed().deliver();
        const auto image = render (editor);
        std::vector<int> ringed;
        for (int i = 0; i < numPads; ++i)
            if (ringedIn (image, editor, pad (i)))
                ringed.push_back (i);
        return ringed;
    }
}

TEST (Playhead, ProcessorPublishesThePlayingBeatOfEveryRowAndTheBarOfEveryCycle)
{
    TestProcessor t;
    t.set (ParameterIds::selectedNumberOfBeats (1), 3.0f);
    t.set (ParameterIds::rhythmOnOff (2), 0.0f);
    t.set (ParameterIds::beatBarsToRepeatOver (0, 2), 3.0f);
    const auto& playhead = t.processor->getPlayhead();
    long long block = 0;

    EXPECT_EQ (playhead.getCurrentBeat (0), -1);   // nothing before playback

    struct Step
    {
        double quarter;
        int row0Beat, row1Beat, row0Beat2Bar;
    };

    const Step steps[] = {
        { 0.0, 0, 0, 0 }, { 1.0, 1, 0, 0 }, { 1.4, 1, 1, 0 }, { 3.9, 3, 2, 0 },
        { 4.05, 0, 0, 1 }, { 8.05, 0, 0, 2 }, { 12.05, 0, 0, 0 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.quarter);
        playTo (t, block, s.quarter);
        EXPECT_EQ (playhead.getCurrentBeat (0), s.row0Beat);
        EXPECT_EQ (playhead.getCurrentBeat (1), s.row1Beat);
        EXPECT_EQ (playhead.getCurrentBeat (2), -1);   // the row is off
        EXPECT_EQ (playhead.getCurrentBar (0, 1), s.row0Beat2Bar);
    }

    stop (t);
    for (int r = 0; r < PatternSize::numRows; ++r)
        EXPECT_EQ (playhead.getCurrentBeat (r), -1);
    EXPECT_EQ (playhead.getCurrentBar (0, 1), 0);
}

TEST (Playhead, EditorMarksThePlayingBeatAcrossTheBarLineAndNothingWhenStopped)
{
    TestProcessor t;
    std::unique_ptr<juce::AudioProcessorEditor> editor (t.processor->createEditor());
    auto& ostinalEditor = static_cast<OstinalAudioProcessorEditor&> (*editor);
    auto& row = *findAll<beatStrip> (*editor).at (0);
    auto pad = [&] (int beat) -> juce::Component& { return *findAll<BeatButton> (row).at ((size_t) beat); };
    long long block = 0;

    auto ringedBeats = [&] { return ringedPads (ostinalEditor, pad, 4); };

    EXPECT_TRUE (ringedBeats().empty());

    playTo (t, block, 1.2);
    EXPECT_EQ (ringedBeats(), std::vector<int> { 1 });
    playTo (t, block, 3.5);
    EXPECT_EQ (ringedBeats(), std::vector<int> { 3 });
    playTo (t, block, 4.1);
    EXPECT_EQ (ringedBeats(), std::vector<int> { 0 });

    stop (t);
    EXPECT_TRUE (ringedBeats().empty());
}

TEST (Playhead, AnOpenBarStripMarksThePlayingBarOfItsCycle)
{
    TestProcessor t;
    t.set (ParameterIds::beatBarsToRepeatOver (0, 3), 4.0f);
    std::unique_ptr<juce::AudioProcessorEditor> editor (t.processor->createEditor());
    auto& ostinalEditor = static_cast<OstinalAudioProcessorEditor&> (*editor);
    auto& row = *findAll<beatStrip> (*editor).at (0);
    auto& strip = *findAll<barButtonStrip> (row).at (2);
    strip.setShown (true);
    row.resized();
    strip.resized();
    long long block = 0;

    auto ringedBars = [&] { return ringedPads (ostinalEditor, [&] (int k) -> juce::Component& { return *findAll<BarButton> (strip).at ((size_t) k); }, 4); };

    EXPECT_TRUE (ringedBars().empty());

    for (int bar = 0; bar < 6; ++bar)
    {
        SCOPED_TRACE (bar);
        playTo (t, block, bar * 4.0 + 0.5);
        EXPECT_EQ (ringedBars(), std::vector<int> { bar % 4 });
    }

    stop (t);
    EXPECT_TRUE (ringedBars().empty());
}
