/*
 * Clicks beat and bar buttons with modifier keys held and checks the live parameter values that
 * follow. Most tests hand the keys and a point straight to the button's click; those about the bar
 * strip go through the button's trigger or the row's buttonClicked, with HeldModifiers setting the
 * keys for the scope. Each test starts from a fresh row, where a beat is on with velocity 0.75 and
 * swing 0, but the clicks within a test build on one another, so their order matters.
 */
#include "RowFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Keys = juce::ModifierKeys;
    const Keys none;
    const Keys shift (Keys::shiftModifier);
    const Keys ctrl (Keys::ctrlModifier);
    const Keys alt (Keys::altModifier);

    // Joins two key sets, so shift + ctrl means both are held.
    Keys operator+ (Keys a, Keys b) { return a.withFlags (b.getRawFlags()); }

    // A fresh row laid out with the default four beats: beat buttons are 171 x 81.
    struct BeatClicks : ::testing::Test
    {
        BeatClicks() { fixture.snapshot(); }

        RowFixture fixture;
        const juce::String velocityId = ParameterIds::velocity (0, 2);
        const juce::String swingId = ParameterIds::userSetSwing (0, 2);
        const juce::String onOffId = ParameterIds::beatOnOff (0, 2);
    };
}

TEST_F (BeatClicks, ShiftClickSetsVelocityByHeight)
{
    // The expected values below are worked out for this size, so a changed layout should stop the
    // test here.
    ASSERT_EQ (fixture.beat (2).getBounds(), juce::Rectangle<int> (173, 0, 171, 81));

    struct Case { int y; float velocity; };
    // A 4 px inset at top and bottom leaves 81 - 8 = 73 px, and velocity is (77 - y) / 73: y 40
    // gives 37/73. Points in the insets or outside the button are clamped to 1 or 0.
    const Case cases[] = {
        { -10, 1.0f }, { 0, 1.0f }, { 4, 1.0f }, { 5, 72.0f / 73.0f }, { 40, 37.0f / 73.0f },
        { 76, 1.0f / 73.0f }, { 77, 0.0f }, { 81, 0.0f }, { 200, 0.0f },
    };

    for (const auto& c : cases)
    {
        fixture.beat (2).click (shift, at (85, c.y));
        EXPECT_FLOAT_EQ (fixture.live (velocityId), c.velocity) << "y " << c.y;
    }

    EXPECT_EQ (fixture.live (onOffId), 1.0f);
    EXPECT_EQ (fixture.live (swingId), 0.0f);
}

TEST_F (BeatClicks, CtrlClickSetsSwingByPosition)
{
    struct Case { int x; float swing; };
    // The same insets across the width leave 163 px. (x - 4) / 163 is stretched from 0..1 to
    // -1..1, so x 85 gives -1/163 and x 86 gives +1/163.
    const Case cases[] = {
        { 0, -1.0f }, { 4, -1.0f }, { 85, 2.0f * (81.0f / 163.0f - 0.5f) }, { 86, 2.0f * (82.0f / 163.0f - 0.5f) },
        { 167, 1.0f }, { 171, 1.0f },
    };

    for (const auto& c : cases)
    {
        fixture.beat (2).click (ctrl, at (c.x, 40));
        EXPECT_FLOAT_EQ (fixture.live (swingId), c.swing) << "x " << c.x;
    }

    // The middle is 0 within one pixel's step.
    fixture.beat (2).click (ctrl, at (171 / 2, 40));
    // The exact middle falls between two pixels, so no click gives 0 itself. One pixel is a step
    // of 2/163.
    EXPECT_NEAR (fixture.live (swingId), 0.0f, 2.0f / 163.0f);
    EXPECT_EQ (fixture.live (velocityId), 0.75f);
    EXPECT_EQ (fixture.live (onOffId), 1.0f);
}

TEST_F (BeatClicks, ModifiersArePrecedenceOrdered)
{
    // Shift wins over Ctrl: velocity only.
    fixture.beat (2).click (shift + ctrl, at (0, 4));
    // At (0, 4) a swing click would give -1, so the unchanged 0 shows that only the velocity was
    // set.
    EXPECT_EQ (fixture.live (velocityId), 1.0f);
    EXPECT_EQ (fixture.live (swingId), 0.0f);
    EXPECT_EQ (fixture.live (onOffId), 1.0f);

    // Alt wins over Ctrl: nothing changes on the beat.
    fixture.beat (2).click (alt + ctrl, at (0, 40));
    fixture.beat (2).click (alt, at (0, 40));
    // Still the 1 from the Shift click above; a velocity click at y 40 would have made it 37/73,
    // and a swing click at x 0 would have given -1.
    EXPECT_EQ (fixture.live (velocityId), 1.0f);
    EXPECT_EQ (fixture.live (swingId), 0.0f);
    EXPECT_EQ (fixture.live (onOffId), 1.0f);
}

TEST_F (BeatClicks, PlainClickTogglesWhateverTheOnValue)
{
    struct Case { float before, after; };
    // Any value other than zero counts as on and goes to 0, even 0.5 or -1. Negative zero equals
    // zero, so it counts as off.
    const Case cases[] = { { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.5f, 0.0f }, { -0.0f, 1.0f }, { -1.0f, 0.0f } };

    for (const auto& c : cases)
    {
        fixture.setLive (onOffId, c.before);
        fixture.beat (2).click (none, at (0, 0));
        EXPECT_EQ (fixture.live (onOffId), c.after) << "before " << c.before;
    }
}

TEST_F (BeatClicks, ThroughTheButtonAPlainClickTogglesAndAltCtrlOnlyOpensTheBarStrip)
{
    {
        // triggerClick only posts a message, and the click runs while messages are dispatched. The
        // keys must therefore stay held until after the dispatch, within this scope.
        HeldModifiers held (none);
        fixture.beat (2).triggerClick();
        dispatchPendingMessages();
    }
    EXPECT_EQ (fixture.live (onOffId), 0.0f);
    EXPECT_FALSE (fixture.barStrip (2).isShown());

    {
        HeldModifiers held (alt + ctrl);
        fixture.beat (2).triggerClick();
        dispatchPendingMessages();
    }
    // The 0 left by the plain click: Alt+Ctrl did not toggle it back.
    EXPECT_EQ (fixture.live (onOffId), 0.0f);
    EXPECT_EQ (fixture.live (swingId), 0.0f);
    EXPECT_EQ (fixture.live (velocityId), 0.75f);
    EXPECT_TRUE (fixture.barStrip (2).isShown());
    EXPECT_EQ (fixture.barStrip (2).getBounds(), juce::Rectangle<int> (211, 11, 695, 81));
}

TEST_F (BeatClicks, OnlyAltOpensABarStripAndItOpensThatBeatsStrip)
{
    for (const auto keys : { none, shift, ctrl, shift + ctrl })
    {
        HeldModifiers held (keys);
        fixture.row->buttonClicked (&fixture.beat (3));
    }

    for (int b = 1; b <= 32; ++b)
        EXPECT_FALSE (fixture.barStrip (b).isShown()) << "beat " << b;

    {
        // Shift+Alt sets the velocity and opens the strip.
        HeldModifiers held (shift + alt);
        // The row's handler and the button's click are called one after the other here: the first
        // is what opens the strip, the second sets the velocity.
        fixture.row->buttonClicked (&fixture.beat (3));
        fixture.beat (3).click (shift + alt, at (10, 4));
    }

    EXPECT_TRUE (fixture.barStrip (3).isShown());
    EXPECT_EQ (fixture.live (ParameterIds::velocity (0, 3)), 1.0f);

    for (int b = 1; b <= 32; ++b)
    {
        if (b != 3)
        {
            EXPECT_FALSE (fixture.barStrip (b).isShown()) << "beat " << b;
        }
    }
}

TEST_F (BeatClicks, BarButtonsToggleWithAnyModifierButShift)
{
    // The strip is not opened in this test, so it is given its size by hand to lay out its bars.
    fixture.barStrip (1).setSize (695, 81);
    auto& bar = fixture.bar (1, 1);
    ASSERT_EQ (bar.getHeight(), 60);
    const auto onOffOfBar = ParameterIds::barOnOff (0, 1, 1);
    const auto velocityOfBar = ParameterIds::barVelocity (0, 1, 1);

    struct Case { juce::ModifierKeys keys; float onOff; };
    // Each click toggles what the one before left, starting from on, so the order of the rows
    // matters. The last one leaves the bar on, which the check at the end relies on.
    const Case cases[] = { { none, 0.0f }, { alt, 1.0f }, { ctrl, 0.0f }, { alt + ctrl, 1.0f } };

    for (const auto& c : cases)
    {
        bar.click (c.keys, at (5, 5));
        EXPECT_EQ (fixture.live (onOffOfBar), c.onOff);
    }

    // Had one of these clicks at y 5 set the velocity, it would be 51/52.
    EXPECT_EQ (fixture.live (velocityOfBar), 1.0f);

    struct VelocityCase { int y; float velocity; };
    // A bar 60 px high leaves 52 px between the insets: y 30 gives (56 - 30) / 52, or 0.5.
    const VelocityCase velocities[] = { { 4, 1.0f }, { 30, 26.0f / 52.0f }, { 56, 0.0f }, { 60, 0.0f } };

    for (const auto& c : velocities)
    {
        bar.click (shift + ctrl, at (5, c.y));
        EXPECT_FLOAT_EQ (fixture.live (velocityOfBar), c.velocity) << "y " << c.y;
    }

    EXPECT_EQ (fixture.live (onOffOfBar), 1.0f);
}

// Buttons with no span between their insets leave the value as it was; 9 px leaves a span of
// one pixel, so the value is one of the ends. Never a NaN (which fails every comparison) or a
// value out of range.
TEST_F (BeatClicks, ClicksOnButtonsTooSmallForTheInsetsStayInRange)
{
    struct Case { int width, height; };
    // With both insets taken off, 8 px leaves 0 and 4 px leaves -4. Width and height are made
    // small separately, since swing depends only on the one and velocity only on the other.
    const Case cases[] = { { 171, 8 }, { 8, 81 }, { 0, 0 }, { 4, 4 }, { 9, 9 }, { 171, 9 }, { 9, 81 } };

    for (const auto& c : cases)
    {
        // Both start values lie strictly between the ends, so an untouched value can't be mistaken
        // for a clamped one.
        fixture.setLive (velocityId, 0.75f);
        fixture.setLive (swingId, 0.25f);
        auto& button = fixture.beat (2);
        button.setSize (c.width, c.height);

        for (int p = -2; p <= 12; ++p)
        {
            button.click (shift, at (p, p));
            button.click (ctrl, at (p, p));

            const auto velocity = fixture.live (velocityId);
            const auto swing = fixture.live (swingId);
            ASSERT_TRUE (c.height < 9 ? velocity == 0.75f : (velocity >= 0.0f && velocity <= 1.0f))
                << c.width << " x " << c.height << " at " << p << ": velocity " << velocity;
            ASSERT_TRUE (c.width < 9 ? swing == 0.25f : (swing >= -1.0f && swing <= 1.0f))
                << c.width << " x " << c.height << " at " << p << ": swing " << swing;

            // With a span of one pixel, y 4 gives 1 and y 5 gives 0; no whole pixel lies between.
            if (c.height == 9)
            {
                ASSERT_TRUE (velocity == 0.0f || velocity == 1.0f) << velocity;
            }
        }

        auto& bar = fixture.bar (1, 1);
        bar.setSize (c.width, c.height);
        fixture.setLive (ParameterIds::barVelocity (0, 1, 1), 0.5f);
        bar.click (shift, at (3, 3));
        const auto barVelocity = fixture.live (ParameterIds::barVelocity (0, 1, 1));
        // y 3 is within the top inset, so wherever there is a span the click clamps to 1.
        EXPECT_TRUE (c.height < 9 ? barVelocity == 0.5f : barVelocity == 1.0f) << barVelocity;
    }
}
