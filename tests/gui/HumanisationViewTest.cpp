/*
 * Checks the humanisation tab at several levels: the view by itself, the wave bar the processor
 * publishes, real clicks through the X server, and the pixels of the drawn editor. The fixture
 * wires a processor, a feed and the view together without an editor window. Values go in through
 * the parameter tree's atomics or through mouse input, and come out as text, host events, undo
 * steps or rendered images. Where a click is answered through the message loop, the test pumps
 * messages until the value arrives and then compares.
 */
#include "EditorTestSupport.h"
#include "XServerInput.h"
#include "gui/humanisation/HumanisationView.h"
#include "gui/controls/Palette.h"
#include "gui/mainFrame.h"
#include "gui/buttonBar.h"
#include "gui/rows/rhythmFrame.h"
#include "support/HostRecorder.h"
#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    using Control = HumanisationView::Control;

    // The member order matters: feed is built from the processor and view from feed, so they are
    // constructed in that order and destroyed in reverse.
    struct View : ::testing::Test
    {
        OstinalPlugin processor;
        EditorFeed feed { processor, processor.getEditing().getHistory() };
        HumanisationView view { feed };

        // No editor lays the view out here, and without a size its bars would have no width for
        // dragTo to aim at.
        View() { view.setBounds (0, 0, 906, 530); }

        // A plain store into the parameter's atomic opens no host gesture and records no undo
        // step, so a test can prepare a value without disturbing what it counts.
        void setLive (const juce::String& id, float value) { processor.getParameterTree()->getRawParameterValue (id)->store (value); }
        float live (const juce::String& id) { return processor.getParameterTree()->getRawParameterValue (id)->load(); }

        // Tries the button type first. The reference cast after it throws std::bad_cast for a
        // control of neither type, so a wrong control fails the test instead of giving an empty
        // text.
        juce::String shownText (Control c)
        {
            if (auto* choice = dynamic_cast<ChoiceButton*> (&view.control (c)))
                return choice->shownText();
            return dynamic_cast<LevelSlider&> (view.control (c)).shownText();
        }

        // A press and release at a fraction of a level bar's width, as the mouse does.
        void dragTo (Control c, float fraction)
        {
            auto& bar = view.control (c);
            const auto source = juce::Desktop::getInstance().getMainMouseSource();
            // The usable width starts 3 pixels in from each end: on a bar 206 wide, fraction 0.25
            // lands at 3 + 0.25 * 200 = 53 and fraction 1 at 203.
            const auto x = 3.0f + fraction * ((float) bar.getWidth() - 6.0f);
            const juce::MouseEvent press (source, { x, 5.0f }, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar,
                                          juce::Time::getCurrentTime(), { x, 5.0f }, juce::Time::getCurrentTime(), 1, false);
            // One event serves press, drag and release, so the value has to follow from where the
            // mouse is, not from how far it has moved.
            bar.mouseDown (press);
            bar.mouseDrag (press);
            bar.mouseUp (press);
        }
    };
}

TEST_F (View, ShowsEveryValueInAMusiciansWords)
{
    struct Case { Control control; const char* atDefault; const char* id; float value; const char* changed; };
    // The bytes c2 b1 are the plus-minus sign in UTF-8, which is why the texts go through fromUTF8
    // below. The space after b1 also ends the hex escape; a digit there would be read as part of
    // it.
    const Case cases[] = {
        { HumanisationView::humaniseSwitch, "off", ParameterIds::humanise, 1.0f, "on" },
        { HumanisationView::velocityAmount, "\xc2\xb1 4", ParameterIds::humanisationScalingFactor, 0.25f, "\xc2\xb1 20" },
        { HumanisationView::velocityShape, "evenly", ParameterIds::humanisationFunctionSetting, 2.0f, "drifting" },
        { HumanisationView::popRate, "8.0 % of notes", ParameterIds::humanisationPopThreshold, 0.0f, "never" },
        { HumanisationView::popStrength, "+ 10", ParameterIds::humanisationPopScalingFactor, 1.0f, "+ 24" },
        { HumanisationView::accentBeatOne, "on", ParameterIds::humanisationEmphasiseOne, 0.0f, "off" },
        { HumanisationView::accentTheCount, "off", ParameterIds::humanisationEmphasiseTheCount, 1.0f, "on" },
        { HumanisationView::waveDepth, "no push-pull", ParameterIds::pushPullPwm, 1.0f, "up to 31 ms" },
        { HumanisationView::waveDoubled, "off", ParameterIds::pushPullMagnitude, 1.0f, "on" },
        { HumanisationView::waveLength, "1 bar", ParameterIds::pushPullRateOfSwingInBars, 1.0f, "32 bars" },
        { HumanisationView::waveShape, "smooth", ParameterIds::pushPullSineSwing, 0.0f, "ramp" },
        { HumanisationView::waveDirection, "lag first", ParameterIds::pushPullPhaseInvert, 1.0f, "push first" },
        { HumanisationView::waveRestart, "with the song", ParameterIds::pushPullSwingReset, 1.0f, "at every start" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // No deliver() comes between the store and the second reading, so the text must be made
        // from the live value when asked. Earlier cases keep their changed values, so a default
        // text must not depend on them.
        EXPECT_EQ (shownText (c.control), juce::String::fromUTF8 (c.atDefault));
        setLive (c.id, c.value);
        EXPECT_EQ (shownText (c.control), juce::String::fromUTF8 (c.changed));
    }
}

// Works each control, then compares three records of the same act: the live value, the events the
// host received and the undo history.
TEST_F (View, EveryControlIsOneHostGestureAndOneUndoStep)
{
    HostRecorder host;
    processor.addListener (&host);
    auto& history = processor.getEditing().getHistory();

    struct Case { Control control; const char* id; float expected; };
    const Case cases[] = {
        { HumanisationView::humaniseSwitch, ParameterIds::humanise, 1.0f },
        { HumanisationView::velocityShape, ParameterIds::humanisationFunctionSetting, 2.0f },   // from the menu
        { HumanisationView::accentBeatOne, ParameterIds::humanisationEmphasiseOne, 0.0f },
        { HumanisationView::accentTheCount, ParameterIds::humanisationEmphasiseTheCount, 1.0f },
        { HumanisationView::waveDoubled, ParameterIds::pushPullMagnitude, 1.0f },
        { HumanisationView::waveShape, ParameterIds::pushPullSineSwing, 0.0f },
        { HumanisationView::waveDirection, ParameterIds::pushPullPhaseInvert, 1.0f },
        { HumanisationView::waveRestart, ParameterIds::pushPullSwingReset, 1.0f },
        { HumanisationView::velocityAmount, ParameterIds::humanisationScalingFactor, 0.5f },
        { HumanisationView::popRate, ParameterIds::humanisationPopThreshold, 0.25f },
        { HumanisationView::popStrength, ParameterIds::humanisationPopScalingFactor, 1.0f },
        { HumanisationView::waveDepth, ParameterIds::pushPullPwm, 0.75f },
        { HumanisationView::waveLength, ParameterIds::pushPullRateOfSwingInBars, 7.0f / 31.0f },   // 0.23 snaps to 8 bars
    };

    // The history is shared by all cases and each case ends with its change redone, so the
    // expected count grows by exactly one per control.
    size_t steps = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Drops what the previous case left, including anything its undo and redo sent, so that
        // front() and back() belong to this control alone.
        host.events.clear();
        const auto before = live (c.id);

        if (auto* choice = dynamic_cast<ChoiceButton*> (&view.control (c.control)))
        {
            // The menu's item ids count from one while the parameter's choices count from zero:
            // item 3 gives the value 2.
            if (c.control == HumanisationView::velocityShape)
                choice->menuItemChosen (3);
            else
                choice->triggerClick();
            // triggerClick() only posts the click, so the value changes once messages are pumped.
            // A timeout ends the test here, before the undo count could go out of step for the
            // later cases.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return live (c.id) == c.expected; }, std::chrono::seconds (2)));
        }
        else
        {
            // The wave length has 31 steps above one bar, and 0.23 * 31 = 7.13 goes to step 7, so
            // the stored value is 7/31 and differs from the fraction dragged to.
            dragTo (c.control, c.control == HumanisationView::waveLength ? 0.23f : c.expected);
            EXPECT_NEAR (live (c.id), c.expected, 0.005f);
        }

        EXPECT_EQ (history.getNumUndoSteps(), ++steps);
        const auto index = processor.getParameterTree()->getParameter (c.id)->getParameterIndex();
        // A begin, at least one change and an end make three; a drag may send more changes, so
        // this is a lower bound. It must hold before front() and back() are read.
        ASSERT_GE (host.events.size(), 3u);
        EXPECT_EQ (host.events.front().kind, HostRecorder::Event::begin);
        EXPECT_EQ (host.events.front().index, index);
        EXPECT_EQ (host.events.back().kind, HostRecorder::Event::end);
        for (const auto& e : host.events)
            EXPECT_EQ (e.index, index);

        // Undo has to restore the earlier value exactly. Redo then leaves the step in the history,
        // which the running count relies on.
        history.undo();
        EXPECT_EQ (live (c.id), before);
        history.redo();
        EXPECT_NEAR (live (c.id), c.expected, 0.005f);
    }

    // The recorder is a local and is destroyed before the fixture's processor, which must not keep
    // a pointer to it.
    processor.removeListener (&host);
}

TEST_F (View, ThePictureMarksThePlayingBarOfTheWave)
{
    setLive (ParameterIds::humanise, 1.0f);
    setLive (ParameterIds::pushPullPwm, 1.0f);
    // The raw value maps to 1 + value * 31 bars, so 3/31 is a wave of four bars, one for each
    // quarter of the picture.
    setLive (ParameterIds::pushPullRateOfSwingInBars, 3.0f / 31.0f);
    auto& picture = view.getPicture();
    EXPECT_EQ (picture.periodInBars(), 4);

    const auto stopped = render (picture);
    std::vector<juce::Image> frames;
    for (int bar = 0; bar < 4; ++bar)
    {
        // getPlayhead() hands out a const reference; the cast lets the test publish a bar itself,
        // in place of a running processBlock. The picture learns of it through deliver().
        const_cast<PlayheadState&> (processor.getPlayhead()).setWaveBar (bar);
        feed.deliver();
        EXPECT_EQ (picture.getPlayingBar(), bar);
        frames.push_back (render (picture));
    }

    // Each bar lights its own quarter of the picture.
    const auto quarter = picture.getWidth() / 4;
    for (int bar = 0; bar < 4; ++bar)
    {
        // With a quarter of 100 pixels, x = 250 falls in bar 2. More than half of the bar's own
        // area must differ from the stopped picture, while outside it two columns' worth of pixels
        // are allowed for the edges.
        int changed = 0, changedOutside = 0;
        for (int y = 0; y < stopped.getHeight(); ++y)
            for (int x = 2; x < stopped.getWidth() - 2; ++x)
                if (frames[(size_t) bar].getPixelAt (x, y) != stopped.getPixelAt (x, y))
                    (x / quarter == bar ? changed : changedOutside) += 1;
        EXPECT_GT (changed, quarter * stopped.getHeight() / 2) << "bar " << bar;
        EXPECT_LE (changedOutside, 2 * stopped.getHeight()) << "bar " << bar;
    }
}

// The processor publishes which bar of the wave plays while the transport rolls.
TEST (HumanisationPlayhead, TheWaveBarFollowsTheTransport)
{
    OstinalPlugin processor;
    auto& tree = *processor.getParameterTree();
    tree.getRawParameterValue (ParameterIds::humanise)->store (1.0f);
    tree.getRawParameterValue (ParameterIds::pushPullRateOfSwingInBars)->store (2.0f / 31.0f);   // 3 bars
    const auto& playhead = processor.getPlayhead();
    // -1 means that no bar is playing, so it cannot be mistaken for bar 0.
    EXPECT_EQ (playhead.getWaveBar(), -1);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> audio (2, 480);
    processor.prepareToPlay (48000.0, 480);
    struct Head : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        PositionInfo position;
    } head;
    processor.setPlayHead (&head);

    // In 4/4 the expected bar is floor (ppq / 4) modulo 3: 9.0 is in song bar 2, 12.5 in bar 3 and
    // so back at 0, 28.0 in bar 7 and so at 1. The positions jump between blocks, so the bar must
    // come from the song position, not from counting blocks.
    for (const auto& [ppq, expected] : { std::pair { 0.0, 0 }, { 5.0, 1 }, { 9.0, 2 }, { 12.5, 0 }, { 28.0, 1 } })
    {
        head.position.setIsPlaying (true);
        head.position.setBpm (120.0);
        head.position.setPpqPosition (ppq);
        head.position.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
        head.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        processor.processBlock (audio, midi);
        EXPECT_EQ (playhead.getWaveBar(), expected) << "at " << ppq;
    }

    // The position still says 28.0; the stopped transport alone must bring back -1.
    head.position.setIsPlaying (false);
    processor.processBlock (audio, midi);
    EXPECT_EQ (playhead.getWaveBar(), -1);
    // head is destroyed before processor, so the pointer is cleared while it is still valid.
    processor.setPlayHead (nullptr);
}

// The editor's own window clicked through the X server: each tab shows its view, the
// humanise switch is one undo step, and the undo key still works on the humanisation tab.
// Needs a display and xdotool (the display test script runs it).
TEST (HumanisationWindow, ClickingBothTabsSwitchesTheViewAndTheUndoKeyStillWorks)
{
    if (! XServerInput::isAvailable())
        GTEST_SKIP() << "needs a display and xdotool";

    using namespace XServerInput;
    OstinalPlugin processor;
    auto editor = openEditor (processor);
    ASSERT_TRUE (showAtTopLeft (*editor));

    auto& tabs = findOne<buttonBar> (*editor);
    auto& rows = findOne<rhythmFrame> (*editor);
    auto& view = findOne<HumanisationView> (*editor);
    ASSERT_TRUE (rows.isVisible());

    // Clicks travel through the X server and arrive later as messages, hence a wait with a time
    // limit after each.
    clickAt (*editor, tabs.tabButton (EditorTab::Tab::humanisation));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return view.isVisible(); }, std::chrono::seconds (3)));
    EXPECT_FALSE (rows.isVisible());

    auto* humanise = processor.getParameterTree()->getRawParameterValue (ParameterIds::humanise);
    clickAt (*editor, view.control (HumanisationView::humaniseSwitch));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return humanise->load() == 1.0f; }, std::chrono::seconds (3)));
    // A count of one also shows that the click on the tab recorded no undo step.
    EXPECT_EQ (processor.getEditing().getHistory().getNumUndoSteps(), 1u);

    // The key goes to the window that has the focus, straight after a click inside the view, so
    // this fails if the view keeps the key from reaching the editor.
    xdotool ({ "key", "ctrl+z" });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return humanise->load() == 0.0f; }, std::chrono::seconds (3)));

    clickAt (*editor, tabs.tabButton (EditorTab::Tab::beats));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rows.isVisible(); }, std::chrono::seconds (3)));
    EXPECT_FALSE (view.isVisible());

    editor->removeFromDesktop();
}

// The humanisation tab drawn in the editor at 100 % and 200 %: each flat area of the view has
// its colour at the scaled place.
TEST (HumanisationDisplay, TheViewIsDrawnInTheArtsColoursAtEachZoom)
{
    // Places are in editor pixels at 100 % and are scaled when read.
    struct Probe { const char* what; int x, y; juce::Colour colour; };
    const Probe probes[] = {
        { "the humanise switch's pink face", 192, 108, Palette::pink },
        { "the chosen humanisation tab", 20, 240, Palette::pink },
        { "the beats tab, not chosen", 20, 110, Palette::plum },
        { "inside the velocity group", 200, 500, Palette::plum },
        { "the velocity group's top edge", 200, 152, Palette::pink },
        { "the wave picture's ground", 690, 470, Palette::deepPlum },
        { "the level bar's ground beside its fill", 310, 300, Palette::plum },
    };

    for (const int percent : { 100, 200 })
    {
        SCOPED_TRACE (testing::Message() << percent << " %");
        OstinalPlugin processor;
        processor.setEditorZoom (percent);
        auto editor = openEditor (processor);
        findOne<mainFrame> (*editor).showTab (EditorTab::Tab::humanisation);
        const auto image = render (*editor);
        // Whole-number division, so the probes suit only zooms that are multiples of 100.
        const auto scale = percent / 100;

        for (const auto& p : probes)
            EXPECT_EQ (image.getPixelAt (p.x * scale + scale / 2, p.y * scale + scale / 2), p.colour) << p.what;

        // Nothing of the rows shows: where the first row's round on/off switch is pink, the view
        // is plum.
        const juce::Point<int> rowSwitch (78 * scale + scale / 2, 145 * scale + scale / 2);
        EXPECT_EQ (image.getPixelAt (rowSwitch.x, rowSwitch.y), Palette::plum);
        // The same point must not be plum on the beats tab; otherwise the check above would pass
        // even where no switch is drawn.
        findOne<mainFrame> (*editor).showTab (EditorTab::Tab::beats);
        EXPECT_NE (render (*editor).getPixelAt (rowSwitch.x, rowSwitch.y), Palette::plum);
    }
}
