// The fill switch below the tabs: held with the mouse it holds fill on as one host gesture
// and no undo step; it lights while fill is on from the switch, the parameter or the fill key.

#include "EditorTestSupport.h"
#include "gui/buttonBar.h"
#include "gui/controls/Palette.h"
#include "pattern/ParameterIds.h"
#include "support/HostRecorder.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    juce::MouseEvent mouseAt (juce::Component& c)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, juce::MouseInputSource::defaultPressure,
                 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false };
    }

    struct Fill : ::testing::Test
    {
        Fill() { processor.addListener (&host); }
        ~Fill() override { processor.removeListener (&host); }

        float live() { return processor.getParameterTree()->getRawParameterValue (ParameterIds::fill)->load(); }
        int index() { return processor.getParameterTree()->getParameter (ParameterIds::fill)->getParameterIndex(); }

        OstinalPlugin processor;
        HostRecorder host;
    };
}

TEST_F (Fill, HeldWithTheMouseItIsOneGestureFromPressToReleaseAndNoUndoStep)
{
    EditorFeed feed { processor, processor.getEditing().getHistory() };
    auto button = std::make_unique<FillButton> (feed);
    button->setSize (20, 60);
    EXPECT_FALSE (button->isLit());

    button->mouseDown (mouseAt (*button));
    EXPECT_EQ (live(), 1.0f);
    EXPECT_TRUE (button->isLit());
    EXPECT_EQ (host.events, (std::vector<HostRecorder::Event> { { HostRecorder::Event::begin, index(), 0.0f },
                                                                { HostRecorder::Event::change, index(), 1.0f } }));

    button->mouseUp (mouseAt (*button));
    EXPECT_EQ (live(), 0.0f);
    EXPECT_FALSE (button->isLit());
    EXPECT_EQ (host.events, (std::vector<HostRecorder::Event> { { HostRecorder::Event::begin, index(), 0.0f },
                                                                { HostRecorder::Event::change, index(), 1.0f },
                                                                { HostRecorder::Event::change, index(), 0.0f },
                                                                { HostRecorder::Event::end, index(), 0.0f } }));
    EXPECT_EQ (processor.getEditing().getHistory().getNumUndoSteps(), 0u);

    // A release without a press (the press went to another component) sends nothing.
    host.events.clear();
    button->mouseUp (mouseAt (*button));
    EXPECT_TRUE (host.events.empty());

    // Closed under the mouse, the switch lets fill go and ends its gesture.
    button->mouseDown (mouseAt (*button));
    button.reset();
    EXPECT_EQ (live(), 0.0f);
    ASSERT_FALSE (host.events.empty());
    EXPECT_EQ (host.events.back().kind, HostRecorder::Event::end);
}

// What lights the switch in the open editor: the parameter (automation) at once, and the fill
// key through what the processor publishes after each block.
TEST (FillInTheEditor, TheSwitchLightsWhileFillIsOnFromTheParameterOrTheKey)
{
    TestProcessor t;
    t.set (ParameterIds::inputFillNote, 37.0f);
    auto editor = openEditor (*t.processor);
    auto& edit = dynamic_cast<OstinalAudioProcessorEditor&> (*editor);
    auto& button = findOne<buttonBar> (*editor).getFillButton();
    const auto faceColour = [&]
    {
        edit.getFeed().deliver();
        const auto centre = editor->getLocalArea (&button, button.getLocalBounds()).getCentre();
        return render (*editor).getPixelAt (centre.x, centre.y - 20);   // above the word
    };

    EXPECT_EQ (faceColour(), Palette::plum);
    EXPECT_FALSE (t.processor->getPlayhead().isFillOn());

    const auto playWith = [&t] (const juce::MidiBuffer& input) { t.block (ScriptedPlayHead::playing (0.0), 512, 0, input); };
    juce::MidiBuffer press, release;
    press.addEvent (juce::MidiMessage::noteOn (1, 37, 0.8f), 100);
    release.addEvent (juce::MidiMessage::noteOff (1, 37), 100);

    const struct
    {
        const char* what;
        std::function<void()> act;
        bool on;
    } steps[] = {
        { "the key pressed", [&] { playWith (press); }, true },
        { "the key still held", [&] { playWith ({}); }, true },
        { "the key released", [&] { playWith (release); }, false },
        { "the parameter on, before any block", [&] { t.set (ParameterIds::fill, 1.0f); }, true },
        { "the parameter on, after a block", [&] { playWith ({}); }, true },
        { "the parameter off again", [&] { t.set (ParameterIds::fill, 0.0f); playWith ({}); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_EQ (faceColour(), step.on ? Palette::pink : Palette::plum);
        EXPECT_EQ (button.isLit(), step.on);
    }

    EXPECT_EQ (t.processor->getEditing().getHistory().getNumUndoSteps(), 0u);
}
