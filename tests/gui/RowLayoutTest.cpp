/*
 * Checks where a rhythm row puts its parts and what it paints, for whole and half beat counts, for
 * bar counts and for on and off states. Most tests write live values first, then call snapshot(),
 * which delivers them to the row and paints it; bounds and pixels are compared afterwards. Image
 * pixels are in row coordinates, so a point in the beat strip is offset by (211, 11), while child
 * bounds and beatButtonAt() are relative to the strip.
 */
#include "EditorTestSupport.h"
#include "RowFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Button widths for whole counts 1 to 32: beat buttons share 695 px, bar buttons 690 px.
    constexpr int beatWidths[] = { 693, 345, 229, 171, 137, 113, 97, 84, 75, 67, 61, 55, 51, 47, 44, 41,
                                   38, 36, 34, 32, 31, 29, 28, 26, 25, 24, 23, 22, 21, 21, 20, 19 };
    // Each width is the shared space divided by the count, rounded down, less a gap of 2. Three
    // bars get 690 / 3 - 2 = 228, where three beats get 231 - 2 = 229.
    constexpr int barWidths[] = { 688, 343, 228, 170, 136, 113, 96, 84, 74, 67, 60, 55, 51, 47, 44, 41,
                                  38, 36, 34, 32, 30, 29, 28, 26, 25, 24, 23, 22, 21, 21, 20, 19 };

    // The darkest pixel of an area (least red: plum text on a pink face).
    juce::Colour darkestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The area must lie on a painted face: a fully transparent pixel reads as red 0 and would
        // win over any text.
        auto darkest = juce::Colours::white;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getRed() < darkest.getRed())
                    darkest = image.getPixelAt (x, y);
        return darkest;
    }

    // The beat button under a point of the beat strip, if any.
    BeatButton* beatButtonAt (RowFixture& f, int x, int y)
    {
        // Where no button lies, getComponentAt() returns the strip itself or null; the cast turns
        // both into null.
        return dynamic_cast<BeatButton*> (f.beats().getComponentAt (x, y));
    }
}

TEST (RowLayout, RowChildrenSitWhereTheRowPutsThem)
{
    RowFixture f;
    EXPECT_EQ (f.part<OnOffButton>().getBounds(), juce::Rectangle<int> (17, 28, 48, 48));
    EXPECT_EQ (f.part<beatsPerBar>().getBounds(), juce::Rectangle<int> (78, 14, 64, 75));
    EXPECT_EQ (f.part<noteSelector>().getBounds(), juce::Rectangle<int> (156, 31, 42, 42));
    EXPECT_EQ (f.part<ChoiceButton>().getBounds(), juce::Rectangle<int> (156, 76, 42, 14));
    EXPECT_EQ (f.beats().getBounds(), juce::Rectangle<int> (211, 11, 695, 81));
    EXPECT_EQ (f.beatsPerBarEntry().getBounds(), juce::Rectangle<int> (3, 3, 57, 52));
    EXPECT_TRUE (f.part<repeatOverButton>().getBounds().isEmpty());

    for (auto* strip : EditorTestSupport::findAll<barButtonStrip> (*f.row))
        EXPECT_FALSE (strip->isShown());
}

TEST (RowLayout, WholeBeatCountsShowThatManyEqualButtons)
{
    RowFixture f;

    for (int n = 1; n <= 32; ++n)
    {
        // A raw store does not lay anything out; the snapshot that follows delivers the new count
        // to the buttons.
        f.setLive (ParameterIds::selectedNumberOfBeats (0), static_cast<float> (n));
        f.snapshot();
        const auto w = beatWidths[n - 1];

        for (int b = 1; b <= 32; ++b)
        {
            auto& button = f.beat (b);
            ASSERT_EQ (button.isVisible(), b <= n) << "n " << n << ", beat " << b;

            if (b <= n)
            {
                // Buttons start every w + 2 pixels: with four beats at 0, 173, 346 and 519, each
                // 171 wide.
                ASSERT_EQ (button.getBounds(), juce::Rectangle<int> ((b - 1) * (w + 2), 0, w, 81)) << "n " << n << ", beat " << b;
            }
        }

        // Nothing past the last button is clickable.
        const auto end = n * (w + 2) - 2;
        // With four beats, end is 4 * 173 - 2 = 690, so x 689 is still on beat 4 and 691 is past
        // it. 694 is the strip's last column.
        EXPECT_EQ (beatButtonAt (f, end - 1, 40), &f.beat (n)) << "n " << n;
        EXPECT_EQ (beatButtonAt (f, end + 1, 40), nullptr) << "n " << n;
        EXPECT_EQ (beatButtonAt (f, 694, 40), nullptr) << "n " << n;
    }
}

TEST (RowLayout, HalfBeatCountGivesAShorterLastButton)
{
    RowFixture f;
    f.setLive (ParameterIds::selectedNumberOfBeats (0), 4.5f);
    f.snapshot();

    // 695 / 4.5 rounds down to 154, so whole beats start 154 apart and are 152 wide.
    const int xs[] = { 0, 154, 308, 462 };
    for (int b = 1; b <= 4; ++b)
        EXPECT_EQ (f.beat (b).getBounds(), juce::Rectangle<int> (xs[b - 1], 0, 152, 81));

    // The half beat starts at 4 * 154 = 616 and takes all that remains up to 695. That makes it 79
    // wide, a little over half a beat, and leaves no dead strip at the right.
    EXPECT_EQ (f.beat (5).getBounds(), juce::Rectangle<int> (616, 0, 79, 81));
    EXPECT_TRUE (f.beat (5).isVisible());
    EXPECT_FALSE (f.beat (6).isVisible());
    EXPECT_EQ (beatButtonAt (f, 694, 40), &f.beat (5));
}

TEST (RowLayout, BarStripShowsTheBeatsBarCount)
{
    RowFixture f;

    for (int n = 1; n <= 32; ++n)
    {
        f.setLive (ParameterIds::beatBarsToRepeatOver (0, 7), static_cast<float> (n));
        auto& strip = f.barStrip (7);
        strip.setBounds (211, 11, 695, 81);
        // From the second round on, setBounds() gets unchanged bounds and so does not trigger a
        // layout. The explicit call makes the strip apply the new count.
        strip.resized();
        const auto w = barWidths[n - 1];

        for (int k = 1; k <= 32; ++k)
        {
            ASSERT_EQ (f.bar (7, k).isVisible(), k <= n) << "n " << n << ", bar " << k;

            if (k <= n)
            {
                // Bars start 2 px in and below the 15 px header; 18 + 60 ends at 78, leaving 3 px
                // of the strip's 81 free.
                ASSERT_EQ (f.bar (7, k).getBounds(), juce::Rectangle<int> (2 + (k - 1) * (w + 2), 18, w, 60)) << "n " << n << ", bar " << k;
            }
        }
    }

    EXPECT_EQ (f.barStripHeader (7).getBounds(), juce::Rectangle<int> (0, 0, 694, 15));
    EXPECT_EQ (f.barCountEntry (7).getBounds(), juce::Rectangle<int> (304, 0, 24, 17));
}

TEST (RowLayout, FreshRowsShowTheDefaults)
{
    // One note per row, rising by a semitone from row 0's note 36.
    const char* const noteNames[] = { "C1", "C#1", "D1", "D#1", "E1" };
    const juce::Colour pink (0xfff76684), plum (0xff5c3959), onFill (0xffe8607c);

    for (int r = 0; r < 5; ++r)
    {
        RowFixture f (r);
        const auto image = f.snapshot();

        EXPECT_TRUE (f.part<OnOffButton>().getToggleState()) << "row " << r;
        EXPECT_EQ (f.noteName().getText(), noteNames[r]);
        EXPECT_EQ (f.part<ChoiceButton>().shownText(), "ch 1");
        EXPECT_EQ (f.beatsPerBarEntry().getText(), "4");
        EXPECT_EQ (f.repeatOverEntry().getText(), "1");

        for (int b = 1; b <= 4; ++b)
        {
            EXPECT_TRUE (f.beat (b).isVisible());
            EXPECT_TRUE (f.beat (b).isOn());
            EXPECT_EQ (f.beat (b).getWidth(), 171);

            // Pink frame, plum face, in the beat strip at (211, 11).
            const auto x = 211 + (b - 1) * 173;
            // Two pixels in from the left is still the frame; 85 is the middle of the 171 px
            // button.
            EXPECT_EQ (image.getPixelAt (x + 2, 11 + 40), pink) << "row " << r << ", beat " << b;
            EXPECT_EQ (image.getPixelAt (x + 85, 11 + 40), plum) << "row " << r << ", beat " << b;
        }

        EXPECT_FALSE (f.beat (5).isVisible());
        // Four beats end 690 px into the strip, so offset 693 must be transparent.
        EXPECT_EQ (image.getPixelAt (211 + 4 * 173 + 1, 11 + 40).getAlpha(), 0);   // nothing right of beat 4

        // The on/off switch on: its inner disc; the note button's pink face; the selector box;
        // the channel's pink face under the note button, its caption in plum.
        EXPECT_EQ (image.getPixelAt (17 + 25, 28 + 25), onFill);
        EXPECT_EQ (image.getPixelAt (156 + 4, 31 + 20), pink);
        EXPECT_EQ (image.getPixelAt (78 + 2, 14 + 60), pink);
        EXPECT_EQ (image.getPixelAt (156 + 3, 76 + 7), pink);
        // The note button ends at y 73 and the channel button begins at 76.
        EXPECT_EQ (image.getPixelAt (156 + 20, 74).getAlpha(), 0);   // a gap between note and channel
        // The darkest pixel is used because thin, smoothed letters need not reach full plum at a
        // known point. The area is inset to stay clear of the button's edges.
        EXPECT_LT (EditorTestSupport::pinkShare (darkestIn (image, { 156 + 8, 76 + 2, 26, 10 })), 0.4f);
    }
}

TEST (RowLayout, OffBeatsAndOffSwitchDrawFaintly)
{
    RowFixture f;
    f.setLive (ParameterIds::beatOnOff (0, 1), 0.0f);
    f.state->getParameter (ParameterIds::rhythmOnOff (0))->setValueNotifyingHost (0.0f);
    const auto image = f.snapshot();

    EXPECT_FALSE (f.part<OnOffButton>().getToggleState());

    // The off beat is its frame in pink at 20 % over nothing, with no face.
    const auto faint = juce::Colour (0xfff76684).withAlpha ((juce::uint8) 51);
    // 51 of 255 is the 20 % alpha. Both the frame point and the middle show it, where a beat that
    // is on has a plum face in the middle.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (211 + 2, 11 + 40), faint));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (211 + 85, 11 + 40), faint));

    // The off switch: a pink ring, nothing inside.
    EXPECT_EQ (image.getPixelAt (17 + 23, 28 + 23).getAlpha(), 0);
    // Two pixels below the top edge, halfway across, lies on the ring.
    EXPECT_EQ (image.getPixelAt (17 + 23, 28 + 2), juce::Colour (0xfff76684));
}

TEST (RowLayout, ShownBarStripCoversTheBeatsAndItsCloseBarUncoversThem)
{
    RowFixture f;
    f.setLive (ParameterIds::barOnOff (0, 2, 1), 0.0f);

    {
        // With Alt held, the click opens beat 2's bar strip instead of switching the beat.
        HeldModifiers held (juce::ModifierKeys (juce::ModifierKeys::altModifier));
        f.row->buttonClicked (&f.beat (2));
    }

    auto& strip = f.barStrip (2);
    ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (211, 11, 695, 81));
    const auto image = f.snapshot();

    // The plum bar area, the off bar 1 faint pink over it, the pink header.
    const juce::Colour pink (0xfff76684), plum (0xff5c3959);
    // 78 is the first pixel row below the bars, so the strip's own background shows there.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (211 + 350, 11 + 78), plum));
    // With a count of 1, the single bar is 688 px wide and covers this point.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (211 + 350, 11 + 40), plum.interpolatedWith (pink, 0.2f)));
    // x 400 is right of the bar count entry, which ends at 328, so only the header's face is
    // sampled.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (211 + 400, 11 + 10), pink));
    EXPECT_EQ (f.barCountEntry (2).getText(), "1");
    EXPECT_EQ (f.barCountEntry (2).findColour (juce::Label::textColourId), juce::Colour (0xff5c3959));

    f.barStripHeader (2).triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE (strip.isShown());
    // Beat 2 spans x 173 to 343, so a click at 200 reaches it again.
    EXPECT_EQ (beatButtonAt (f, 200, 40), &f.beat (2));
}
