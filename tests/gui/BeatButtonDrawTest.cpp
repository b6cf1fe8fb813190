#include "RowFixture.h"
#include "engine/BeatCondition.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour pink (0xfff76684), plum (0xff5c3959);
    const juce::Colour faintPink = pink.withAlpha ((juce::uint8) 51);
    const juce::Colour clear (0x00000000);

    enum class Mouse { away, over, down };

    struct Look
    {
        const char* name;
        float onOff, velocity, swing;
        Mouse mouse;
        int modifiers;
        // Probed pixels of a 171 x 81 button: the frame, the centre, 6 px right of it, and
        // two points of the value bars (lower left and upper right).
        juce::Colour frame, centre, besideCentre, lowLeft, highRight;
    };

    template <typename PadButton>
    juce::Image paintAs (PadButton& button, Mouse mouse, int modifiers)
    {
        HeldModifiers held { juce::ModifierKeys (modifiers) };
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintButton (g, mouse != Mouse::away, mouse == Mouse::down);
        return image;
    }
}

// The look of every state of a beat button, probed on a 171 x 81 button (centre 85.55, 40.05).
TEST (BeatButtonDraw, EveryStateHasItsLook)
{
    constexpr int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier;
    const Look looks[] = {
        { "on", 1, 0.75f, 0, Mouse::away, 0, pink, plum, plum, plum, plum },
        { "on, hovered: large dot", 1, 0.75f, 0, Mouse::over, 0, pink, pink, pink, plum, plum },
        { "on, pressed: small dot", 1, 0.75f, 0, Mouse::down, 0, pink, pink, plum, plum, plum },
        { "off", 0, 0.75f, 0, Mouse::away, 0, faintPink, faintPink, faintPink, faintPink, faintPink },
        { "off, pressed: plum well", 0, 0.75f, 0, Mouse::down, 0, faintPink, plum, plum, faintPink, faintPink },
        { "velocity view, 0.4 from the bottom", 0, 0.4f, 0, Mouse::over, shift, pink, plum, plum, pink, plum },
        { "swing view, -0.2 from the left", 1, 0.5f, -0.2f, Mouse::over, ctrl, pink, plum, plum, pink, plum },
        { "swing view, full right", 1, 0.5f, 1, Mouse::over, ctrl, pink, pink, pink, pink, pink },
        { "Shift wins over Ctrl", 0, 1.0f, -1, Mouse::over, shift | ctrl, pink, pink, pink, pink, pink },
        { "value views only while hovered", 1, 0.0f, 0, Mouse::away, shift | ctrl, pink, plum, plum, plum, plum },
    };

    RowFixture f;
    auto& button = f.beat (1);
    button.setSize (171, 81);

    for (const auto& look : looks)
    {
        f.setLive (ParameterIds::beatOnOff (0, 1), look.onOff);
        f.setLive (ParameterIds::velocity (0, 1), look.velocity);
        f.setLive (ParameterIds::userSetSwing (0, 1), look.swing);
        const auto image = paintAs (button, look.mouse, look.modifiers);

        EXPECT_TRUE (coloursMatch (image.getPixelAt (85, 40), look.centre)) << look.name << ": centre";
        EXPECT_TRUE (coloursMatch (image.getPixelAt (91, 40), look.besideCentre)) << look.name << ": beside the centre";
        EXPECT_TRUE (coloursMatch (image.getPixelAt (30, 70), look.lowLeft)) << look.name << ": low left";
        EXPECT_TRUE (coloursMatch (image.getPixelAt (140, 15), look.highRight)) << look.name << ": high right";
        EXPECT_TRUE (coloursMatch (image.getPixelAt (1, 40), look.frame)) << look.name << ": frame";
        EXPECT_TRUE (coloursMatch (image.getPixelAt (85, 80), clear)) << look.name << ": the last row stays empty";
    }
}

TEST (BeatButtonDraw, OffAndHoveredShowsAFaintWell)
{
    RowFixture f;
    auto& button = f.beat (1);
    button.setSize (171, 81);
    f.setLive (ParameterIds::beatOnOff (0, 1), 0.0f);
    const auto image = paintAs (button, Mouse::over, 0);

    // Plum at 40 % over pink at 20 %.
    const auto expected = faintPink.overlaidWith (plum.withAlpha (0.4f));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (85, 40), expected));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (20, 40), faintPink));   // outside the well
}

TEST (BeatButtonDraw, BarButtonsHaveNoSwingView)
{
    RowFixture f;
    auto& bar = f.bar (1, 1);
    bar.setSize (170, 60);
    const auto image = paintAs (bar, Mouse::over, juce::ModifierKeys::ctrlModifier);

    // Drawn as on and hovered: the large dot, no bar from the left.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (85, 30), pink));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (20, 30), plum));
}

TEST (BeatButtonDraw, ProbabilityDarkensTheTopAndRatchetsDrawTicksWithoutHidingTheState)
{
    const juce::Colour deepPlum (0xff362134);
    const juce::Colour faintDeepPlum = deepPlum.withAlpha ((juce::uint8) 51);

    RowFixture f;
    auto& button = f.beat (1);
    button.setSize (171, 81);

    // Probability 0.5: the face (7 px in from the edges, 157 x 66) is dark in its top half.
    f.setLive (ParameterIds::probability (0, 1), 0.5f);
    auto image = paintAs (button, Mouse::away, 0);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (85, 20), deepPlum));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (85, 60), plum));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (1, 40), pink));   // the frame still shows "on"

    // Off: the marks as faint as the frame.
    f.setLive (ParameterIds::beatOnOff (0, 1), 0.0f);
    image = paintAs (button, Mouse::away, 0);
    EXPECT_FALSE (coloursMatch (image.getPixelAt (85, 20), deepPlum));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (1, 40), faintPink));

    // Ratchet 4: four ticks centred in quarters of the face, 6 px high above its bottom.
    f.setLive (ParameterIds::beatOnOff (0, 1), 1.0f);
    f.setLive (ParameterIds::probability (0, 1), 1.0f);
    f.setLive (ParameterIds::ratchet (0, 1), 4.0f);
    image = paintAs (button, Mouse::away, 0);
    for (auto x : { 26, 65, 105, 144 })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 70), pink)) << x;
    for (auto x : { 45, 85, 124 })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 70), plum)) << x;
    EXPECT_TRUE (coloursMatch (image.getPixelAt (26, 60), plum));

    // The value views show only their value.
    f.setLive (ParameterIds::velocity (0, 1), 1.0f);
    image = paintAs (button, Mouse::over, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (45, 70), pink));
}

// With the row's beats on their own lengths, a bar 4 px high along the bottom of the face
// (157 x 66 at 7, 7) is as wide as the beat's length; a ratchet's ticks stand on it.
TEST (BeatButtonDraw, OwnLengthDrawsABarAsWideAsTheLengthWithTheTicksOnIt)
{
    RowFixture f;
    auto& button = f.beat (1);
    button.setSize (171, 81);
    f.setLive (ParameterIds::userSetBeatLength (0, 1), 0.5f);

    // The row plays its own note length: no bar.
    auto image = paintAs (button, Mouse::away, 0);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (30, 71), plum));

    // Half the face: pink up to x 85.5, plum beyond; the face above the bar stays plum.
    f.setLive (ParameterIds::lengthPerBeat (0), 1.0f);
    image = paintAs (button, Mouse::away, 0);
    for (auto x : { 8, 30, 84 })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 71), pink)) << x;
    for (auto x : { 87, 120, 160 })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 71), plum)) << x;
    EXPECT_TRUE (coloursMatch (image.getPixelAt (30, 67), plum));

    f.setLive (ParameterIds::userSetBeatLength (0, 1), 1.0f);
    image = paintAs (button, Mouse::away, 0);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (162, 71), pink));

    // Ratchet 4 over a short length: the ticks rise from above the bar, clear of it.
    f.setLive (ParameterIds::userSetBeatLength (0, 1), 0.1f);
    f.setLive (ParameterIds::ratchet (0, 1), 4.0f);
    image = paintAs (button, Mouse::away, 0);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (10, 71), pink));    // the bar
    EXPECT_TRUE (coloursMatch (image.getPixelAt (65, 71), plum));    // under a tick, past the bar
    EXPECT_TRUE (coloursMatch (image.getPixelAt (65, 65), pink));    // the tick
    EXPECT_TRUE (coloursMatch (image.getPixelAt (65, 68), plum));    // the gap above the bar
    EXPECT_TRUE (coloursMatch (image.getPixelAt (45, 65), plum));    // between ticks

    // An off beat shows its bar as faintly as its frame.
    f.setLive (ParameterIds::beatOnOff (0, 1), 0.0f);
    image = paintAs (button, Mouse::away, 0);
    EXPECT_LT (image.getPixelAt (10, 71).getAlpha(), 128);
    EXPECT_GT (image.getPixelAt (10, 71).getAlpha(), image.getPixelAt (120, 71).getAlpha());
}

// A condition other than "always" writes its mark at the top of the face, and the rest of the
// button is drawn as without it; on a beat as narrow as 32 to the bar the mark still shows,
// on a tag over the frame.
TEST (BeatButtonDraw, AConditionShowsItsMarkAtTheTop)
{
    RowFixture f;
    auto& button = f.beat (1);

    const auto changedPixels = [] (const juce::Image& a, const juce::Image& b, int fromY, int toY)
    {
        int changed = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return changed;
    };

    for (const auto width : { 171, 19 })
    {
        SCOPED_TRACE (width);
        button.setSize (width, 81);
        f.setLive (ParameterIds::condition (0, 1), 0.0f);
        const auto plain = paintAs (button, Mouse::away, 0);
        juce::Image marks[BeatConditions::count];

        for (int c = 1; c < BeatConditions::count; ++c)
        {
            SCOPED_TRACE (c);
            f.setLive (ParameterIds::condition (0, 1), (float) c);
            marks[c] = paintAs (button, Mouse::away, 0);

            // Pink text: the mark's band changes, with pixels of the text itself in pink
            // inside the face (plum without a mark).
            EXPECT_GT (changedPixels (marks[c], plain, 7, 19), 8);
            EXPECT_EQ (changedPixels (marks[c], plain, 19, 81), 0);
            int pinkPixels = 0;
            for (int y = 7; y < 19; ++y)
                for (int x = juce::jmax (5, width / 2 - 15); x < juce::jmin (width - 5, width / 2 + 15); ++x)
                    pinkPixels += coloursMatch (marks[c].getPixelAt (x, y), pink, 40) ? 1 : 0;
            EXPECT_GT (pinkPixels, 3);
        }

        // Every mark reads differently.
        for (int a = 1; a < BeatConditions::count; ++a)
            for (int b = a + 1; b < BeatConditions::count; ++b)
                EXPECT_GT (changedPixels (marks[a], marks[b], 7, 19), 0) << a << " and " << b;
    }
}
