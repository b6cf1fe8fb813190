#include "pattern/ParameterIds.h"
#include "app/OstinalPlugin.h"
#include "support/HostRecorder.h"
#include "support/SystemMessageQueue.h"

#include <gtest/gtest.h>

#include <iostream>
#include <functional>
#include <map>
#include <thread>

using namespace ParameterIds;

namespace
{
    struct EditHistoryTest : ::testing::Test
    {
        EditHistoryTest() { processor.addListener (&host); }
        ~EditHistoryTest() override { processor.removeListener (&host); }

        float live (const juce::String& id) { return processor.getParameterTree()->getRawParameterValue (id)->load(); }
        juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.getParameterTree()->getParameter (id); }
        void edit (const juce::String& id, float value) { history.apply ("edit", { { id, value } }); }

        void dispatchPendingMessages()
        {
            for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
            {
            }
        }

        OstinalPlugin processor;
        EditHistory& history = processor.getEditing().getHistory();
        HostRecorder host;
    };
}

// One edit of several parameters is one step, and the host sees one gesture on each of them
// around its new value; undo and redo send the values back the same way.
TEST_F (EditHistoryTest, AnEditOfSeveralParametersIsOneStepWithAGestureOnEach)
{
    const std::vector<PatternEdits::Change> changes { { velocity (0, 1), 0.5f }, { ratchet (0, 2), 4.0f }, { userSetSwing (0, 3), 0.25f } };
    std::vector<float> before;
    for (const auto& c : changes)
        before.push_back (live (c.parameterId));

    const auto expectGestures = [&] (auto valueOf)
    {
        std::map<int, std::vector<HostRecorder::Event>> byParameter;
        for (const auto& e : host.events)
            byParameter[e.index].push_back (e);

        EXPECT_EQ (byParameter.size(), changes.size());
        for (size_t i = 0; i < changes.size(); ++i)
        {
            auto& p = parameter (changes[i].parameterId);
            EXPECT_EQ (byParameter[p.getParameterIndex()], oneGesture (p.getParameterIndex(), p.convertTo0to1 (valueOf (i))));
        }
        host.events.clear();
    };

    history.apply ("three fields", changes);
    EXPECT_EQ (history.getNumUndoSteps(), 1u);
    EXPECT_EQ (history.getUndoName(), "three fields");
    expectGestures ([&] (size_t i) { return changes[i].value; });

    ASSERT_TRUE (history.undo());
    expectGestures ([&] (size_t i) { return before[i]; });
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ (live (changes[i].parameterId), before[i]);

    ASSERT_TRUE (history.redo());
    expectGestures ([&] (size_t i) { return changes[i].value; });
    for (const auto& c : changes)
        EXPECT_EQ (live (c.parameterId), c.value);
}

// The parameter state keeps the value of the normalised round trip; the live value (what the
// engine plays and the state saves) must be the exact value stored, after the edit and after
// undo and redo.
TEST_F (EditHistoryTest, LiveValuesHoldExactlyTheStoredValues)
{
    int moved = 0;

    // Values with three decimals, as preset files hold them and row tools move them between
    // beats, in every continuous per-beat field and the note length.
    for (const auto& id : { userSetSwing (0, 1), velocity (0, 1), beatLength (1), userSetBeatLength (2, 5), probability (3, 3) })
    {
        auto& p = parameter (id);
        const auto range = p.getNormalisableRange().getRange();

        for (int k = -999; k <= 999; ++k)
        {
            const auto value = static_cast<float> (k) / 1000.0f;
            if (! range.contains (value))
                continue;

            // The parameter keeps its plain value and gives it back normalised; the
            // parameter state denormalises that.
            if (p.convertFrom0to1 (p.convertTo0to1 (p.convertFrom0to1 (p.convertTo0to1 (value)))) != value)
                ++moved;

            const auto before = live (id);
            edit (id, value);
            ASSERT_EQ (live (id), value) << id << " " << k;
            history.undo();
            ASSERT_EQ (live (id), before) << id << " " << k;
            history.redo();
            ASSERT_EQ (live (id), value) << id << " " << k;
        }
    }

    // The fixture does reach values the round trip moves.
    EXPECT_GT (moved, 0);
    RecordProperty ("valuesMovedByTheRoundTrip", moved);
    std::cout << "values moved by the normalised round trip: " << moved << std::endl;
}

TEST_F (EditHistoryTest, AnEditThatChangesNothingGivesNothing)
{
    edit (velocity (0, 1), 0.5f);
    history.undo();
    host.events.clear();

    edit (velocity (0, 1), live (velocity (0, 1)));
    history.apply ("no changes", {});
    history.apply ("same values", { { ratchet (0, 1), live (ratchet (0, 1)) }, { beatOnOff (0, 1), live (beatOnOff (0, 1)) } });

    EXPECT_TRUE (host.events.empty());
    EXPECT_FALSE (history.canUndo());
    EXPECT_TRUE (history.canRedo());   // nothing happened, so the undone edit can still come back
}

TEST_F (EditHistoryTest, ANewEditAfterAnUndoForgetsTheRedo)
{
    edit (velocity (0, 1), 0.5f);
    history.undo();
    edit (velocity (0, 2), 0.5f);

    EXPECT_FALSE (history.canRedo());
    EXPECT_FALSE (history.redo());
    EXPECT_EQ (live (velocity (0, 1)), parameter (velocity (0, 1)).convertFrom0to1 (parameter (velocity (0, 1)).getDefaultValue()));
}

TEST_F (EditHistoryTest, TheHundredAndFirstStepDropsTheOldest)
{
    ASSERT_EQ (EditHistory::maxSteps, 100u);

    for (int i = 1; i <= 101; ++i)
        edit (velocity (0, 1), static_cast<float> (i) / 128.0f);

    EXPECT_EQ (history.getNumUndoSteps(), 100u);

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (history.undo());

    // Back to the value after the first step: the first step itself is gone.
    EXPECT_EQ (live (velocity (0, 1)), 1.0f / 128.0f);
    EXPECT_FALSE (history.undo());
    EXPECT_EQ (history.getNumRedoSteps(), 100u);
}

// Host automation moves parameters the way a host does; none of it is an editor step, on the
// message thread or on another, with or without gestures, nor once the parameter state has
// flushed its values into its tree.
TEST_F (EditHistoryTest, HostAutomationLeavesNoStep)
{
    edit (velocity (0, 1), 0.5f);

    auto& automated = parameter (velocity (0, 2));
    automated.beginChangeGesture();
    automated.setValueNotifyingHost (0.2f);
    automated.endChangeGesture();
    parameter (ratchet (0, 1)).setValueNotifyingHost (parameter (ratchet (0, 1)).convertTo0to1 (5.0f));

    std::thread hostThread ([this] { parameter (userSetSwing (0, 1)).setValueNotifyingHost (0.9f); });
    hostThread.join();

    const auto end = juce::Time::getMillisecondCounter() + 300;   // the parameter state's flush timer
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);

    EXPECT_EQ (history.getNumUndoSteps(), 1u);
    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (live (velocity (0, 2)), automated.convertFrom0to1 (0.2f));   // undo leaves automation alone
}

// A state the host restores is another pattern: the steps made on the one it replaced are
// forgotten, whichever thread the host restores from.
TEST_F (EditHistoryTest, AHostStateRestoreClearsTheHistory)
{
    juce::MemoryBlock saved;
    OstinalAudioProcessor().getStateInformation (saved);

    edit (velocity (0, 1), 0.5f);
    edit (velocity (0, 2), 0.5f);
    history.undo();
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());

    edit (velocity (0, 1), 0.5f);
    std::thread hostThread ([&] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
    hostThread.join();
    dispatchPendingMessages();
    EXPECT_FALSE (history.canUndo());
}

// An undo or a redo waiting in the message queue while the host restores a state from a
// thread of its own finds its step belongs to the replaced pattern: it changes nothing of the
// restored state, and the history is empty from then on.
TEST_F (EditHistoryTest, AnUndoOrRedoQueuedBeforeAHostRestoreLeavesTheRestoredStateAlone)
{
    OstinalPlugin source;
    source.getParameterTree()->getRawParameterValue (velocity (0, 1))->store (0.125f);
    source.getParameterTree()->getRawParameterValue (velocity (0, 2))->store (0.25f);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    const std::pair<const char*, std::function<bool (EditHistory&)>> queued[] = {
        { "undo", [] (EditHistory& h) { return h.undo(); } },
        { "redo", [] (EditHistory& h) { return h.redo(); } },
    };

    for (const auto& [name, action] : queued)
    {
        SCOPED_TRACE (name);
        edit (velocity (0, 1), 0.5f);
        edit (velocity (0, 2), 0.5f);
        history.undo();

        auto ran = false;
        juce::MessageManager::callAsync ([&, action = action] { ran = action (history); });
        std::thread hostThread ([&] { processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
        hostThread.join();
        dispatchPendingMessages();

        EXPECT_FALSE (ran);
        EXPECT_EQ (live (velocity (0, 1)), 0.125f);
        EXPECT_EQ (live (velocity (0, 2)), 0.25f);
        EXPECT_FALSE (history.canUndo());
        EXPECT_FALSE (history.canRedo());
        EXPECT_EQ (history.getNumUndoSteps() + history.getNumRedoSteps(), 0u);

        // The history goes on with the restored pattern.
        edit (velocity (0, 3), 0.5f);
        EXPECT_EQ (history.getNumUndoSteps(), 1u);
        ASSERT_TRUE (history.undo());
        EXPECT_EQ (live (velocity (0, 1)), 0.125f);
    }
}

// The seed is no parameter: a new seed reaches the host as a change of the plug-in's state
// and moves no parameter, the reload signal included (nothing was reloaded).
TEST_F (EditHistoryTest, ANewSeedTellsTheHostTheStateChanged)
{
    processor.getParameterTree()->getRawParameterValue (loadSaveState)->store (0.0f);   // as an open editor leaves it
    processor.rollNewSeed();
    dispatchPendingMessages();
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (live (loadSaveState), 0.0f);
}
