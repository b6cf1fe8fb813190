#pragma once

#include "EditorTestSupport.h"
#include "gui/rows/beatStrip.h"
#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"
#include "support/HostRecorder.h"
#include "support/SystemMessageQueue.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>

// Runs the messages posted so far: posted clicks, asynchronous updates, hand-overs from other
// threads.
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Runs the message loop until `done` holds or a second has passed (timers hand work over
// only after their interval).
template <typename Condition>
bool dispatchMessagesUntil (Condition done)
{
    const auto end = juce::Time::getMillisecondCounter() + 1000;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    return done();
}

// Holds the modifier keys down for a scope, as the windowing system reports them to the
// framework.
struct HeldModifiers
{
    explicit HeldModifiers (juce::ModifierKeys keys) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }

    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = previous; }

    juce::ModifierKeys previous;
};

// One rhythm row, 906 x 104 as the editor places it, on a fresh processor or on one that a
// test drives.
struct RowFixture
{
    explicit RowFixture (int rhythmIndex = 0)
        : RowFixture (rhythmIndex, std::make_unique<OstinalPlugin>(), nullptr)
    {
    }

    RowFixture (int rhythmIndex, OstinalPlugin& driven)
        : RowFixture (rhythmIndex, nullptr, &driven)
    {
    }

    ~RowFixture()
    {
        row.reset();
        dispatchPendingMessages();
        processor->removeListener (&host);
    }

    float live (const juce::String& id) const { return state->getRawParameterValue (id)->load(); }
    void setLive (const juce::String& id, float value) { state->getRawParameterValue (id)->store (value); }

    // Every live value of the processor, in parameter order.
    std::vector<float> allLive() const
    {
        std::vector<float> values;
        for (const auto& parameter : processor->getInstanceParameters())
            values.push_back (parameter.liveValue->load());
        return values;
    }

    // Shows the row as the editor would: the feed delivers what changed (the editor's timer
    // does), then the row paints.
    juce::Image snapshot()
    {
        feed->deliver();
        return row->createComponentSnapshot (row->getLocalBounds(), true, 1.0f);
    }

    // The row's parts, found in its component tree (the n-th of a kind in child order).
    template <typename Part>
    static Part& part (juce::Component& in, int n = 0) { return *EditorTestSupport::findAll<Part> (in).at (static_cast<size_t> (n)); }

    template <typename Part>
    Part& part (int n = 0) { return part<Part> (*row, n); }

    BeatButton& beat (int b) { return part<BeatButton> (b - 1); }
    barButtonStrip& barStrip (int b) { return part<barButtonStrip> (b - 1); }
    BarButton& bar (int b, int k) { return part<BarButton> (barStrip (b), k - 1); }

    // The typed numbers: beats per bar, repeat over and a bar strip's bar count.
    juce::Label& beatsPerBarEntry() { return part<beatsPerBarLabel>(); }
    juce::Label& repeatOverEntry() { return part<repeatOverButtonLabel>(); }
    juce::Label& barCountEntry (int b) { return part<juce::Label> (barStrip (b)); }
    blankButton& barStripHeader (int b) { return part<blankButton> (barStrip (b)); }

    juce::Label& noteName() { return part<juce::Label> (part<noteSelector>()); }
    buttonStrip& beats() { return part<buttonStrip>(); }
    juce::MidiKeyboardComponent& keyboard() { return part<juce::MidiKeyboardComponent>(); }

    // Plays a key on the row's keyboard, as a click on it would.
    void playKey (int note)
    {
        beats().getKeyboardState().noteOn (1, note, 1.0f);
        beats().getKeyboardState().noteOff (1, note, 0.0f);
    }

    // Commits a typed entry through the label's own editor, as a user's Return would.
    static void type (juce::Label& label, const juce::String& text)
    {
        label.showEditor();
        label.getCurrentTextEditor()->setText (text, false);
        label.hideEditor (false);
    }

    std::unique_ptr<OstinalPlugin> owned;
    OstinalPlugin* processor;
    std::shared_ptr<juce::AudioProcessorValueTreeState> state;
    int r;
    HostRecorder host;
    std::unique_ptr<EditorFeed> feed;
    std::unique_ptr<beatStrip> row;

private:
    RowFixture (int rhythmIndex, std::unique_ptr<OstinalPlugin> fresh, OstinalPlugin* driven)
        : owned (std::move (fresh)),
          processor (driven != nullptr ? driven : owned.get()),
          state (processor->getParameterTree()),
          r (rhythmIndex),
          feed (std::make_unique<EditorFeed> (*processor, processor->getEditing().getHistory())),
          row (std::make_unique<beatStrip> (*feed, rhythmIndex))
    {
        row->setBounds (0, 0, 906, 104);
        processor->addListener (&host);
    }
};

// A mouse position fixed for a click.
inline std::function<juce::Point<int>()> at (int x, int y)
{
    return [x, y] { return juce::Point<int> (x, y); };
}

// Colours equal within the rounding of blending and unpremultiplying.
inline ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toString() << ", expected " << expected.toString();
}
