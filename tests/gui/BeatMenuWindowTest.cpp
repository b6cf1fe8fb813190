// The editor's own window clicked through the X server: a beat's condition and length chosen
// from its menu, the fill switch held, the fill key chosen in the control keys' panel. Needs
// a display and xdotool (the display test script runs it).

#include "EditorTestSupport.h"
#include "XServerInput.h"
#include "gui/buttonBar.h"
#include "gui/pluginBounds.h"
#include "gui/rows/beatStrip.h"
#include "pattern/ParameterIds.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace XServerInput;

TEST (BeatMenuWindow, ConditionLengthFillAndFillKeyByClicking)
{
    if (! isAvailable())
        GTEST_SKIP() << "needs a display and xdotool";

    OstinalPlugin processor;
    auto editor = openEditor (processor);
    ASSERT_TRUE (showAtTopLeft (*editor));

    auto& state = *processor.getParameterTree();
    const auto live = [&state] (const juce::String& id) { return state.getRawParameterValue (id)->load(); };
    auto& history = processor.getEditing().getHistory();
    auto& beat = *findAll<BeatButton> (*findAll<beatStrip> (*editor).at (0)).at (1);

    clickAt (*editor, beat, 3);
    ASSERT_TRUE (clickMenuItem ("not fill"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return live (ParameterIds::condition (0, 2)) == 2.0f; }, std::chrono::seconds (3)));

    // "75 %" also names a probability: the length is the one in the second column.
    clickAt (*editor, beat, 3);
    ASSERT_TRUE (clickMenuItem ("75 %"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return live (ParameterIds::userSetBeatLength (0, 2)) == 0.75f; }, std::chrono::seconds (3)));
    EXPECT_EQ (live (ParameterIds::lengthPerBeat (0)), 1.0f);
    EXPECT_EQ (live (ParameterIds::probability (0, 2)), 1.0f);
    EXPECT_EQ (live (ParameterIds::beatOnOff (0, 2)), 1.0f);   // a right-click never toggles
    EXPECT_EQ (history.getNumUndoSteps(), 2u);

    // Held, fill is on and the switch lit; released, off again; no undo step.
    auto& fill = findOne<buttonBar> (*editor).getFillButton();
    ASSERT_TRUE (waitUntilOnScreen (fill));
    moveTo (editor->localPointToGlobal (editor->getLocalArea (&fill, fill.getLocalBounds()).getCentre()));
    xdotool ({ "mousedown", "1" });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return live (ParameterIds::fill) == 1.0f; }, std::chrono::seconds (3)));
    EXPECT_TRUE (fill.isLit());
    xdotool ({ "mouseup", "1" });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return live (ParameterIds::fill) == 0.0f; }, std::chrono::seconds (3)));
    EXPECT_FALSE (fill.isLit());
    EXPECT_EQ (history.getNumUndoSteps(), 2u);

    // The fill key: "none" first, then the keys by octave.
    auto& background = findOne<pluginBounds> (*editor);
    background.showControlKeys();
    clickAt (*editor, background.getControlKeysPanel().control (ControlKeysPanel::fillKeyControl));
    ASSERT_TRUE (clickMenuItem ("C3 to B3"));
    ASSERT_TRUE (clickMenuItem ("D3"));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return live (ParameterIds::inputFillNote) == 62.0f; }, std::chrono::seconds (3)));

    // Three steps, undone newest first.
    EXPECT_EQ (history.getNumUndoSteps(), 3u);
    EXPECT_EQ (history.getUndoName(), "fill key");
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (live (ParameterIds::inputFillNote), -1.0f);
    EXPECT_EQ (history.getUndoName(), "beat length");
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (live (ParameterIds::userSetBeatLength (0, 2)), 0.4f);
    EXPECT_EQ (live (ParameterIds::lengthPerBeat (0)), 0.0f);
    EXPECT_EQ (history.getUndoName(), "beat condition");
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (live (ParameterIds::condition (0, 2)), 0.0f);

    editor->removeFromDesktop();
}
