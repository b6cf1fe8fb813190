#include "EditorTestSupport.h"
#include "gui/menus/displayBar.h"
#include "gui/scrollBar.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
    class EditorArt : public ::testing::Test
    {
    protected:
        OstinalPlugin processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor = openEditor (processor);
        juce::Image image = render (*editor);

        // The smallest rectangle holding every pixel in `area` with any pink in it.
        juce::Rectangle<int> pinkBounds (juce::Rectangle<int> area) const
        {
            juce::Rectangle<int> found;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (pinkShare (image.getPixelAt (x, y)) > 0.02f)
                        found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                : found.getUnion ({ x, y, 1, 1 });
            return found;
        }

        float darkestShareIn (juce::Rectangle<int> area) const
        {
            auto darkest = 1.0f;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    darkest = juce::jmin (darkest, pinkShare (image.getPixelAt (x, y)));
            return darkest;
        }
    };

    struct Probe
    {
        const char* what;
        int x, y;
        float pink;   // expected share of pink over plum: the line's coverage, or the opacity
    };
}

TEST_F (EditorArt, PlumAndPinkWhereTheArtworkPutsThem)
{
    // Lines 1 px wide centred on fractional coordinates split their ink between two pixel
    // rows (or columns) in proportion to the overlap.
    const Probe probes[] = {
        { "window fill, top left", 0, 0, 0.0f },
        { "window fill, bottom right", 985, 622, 0.0f },
        { "window fill, below the frame", 500, 618, 0.0f },
        { "header rule at y 69.16: row 68", 500, 68, 0.34f },
        { "header rule: row 69", 500, 69, 0.66f },
        { "header rule: row 67 is clear", 500, 67, 0.0f },
        { "header rule: row 70 is clear", 500, 70, 0.0f },
        { "header rule starts at x 16.7", 16, 69, 0.66f * 0.3f },
        { "header rule ends at x 961.81", 961, 69, 0.66f * 0.81f },
        { "header rule: nothing past its end", 962, 69, 0.0f },
        { "row frame left edge, seen through the tab strip below the tabs", 16, 400, 0.5f },
        { "row frame left edge, inner half", 17, 400, 0.5f },
        { "inside the tab strip below the tabs", 25, 400, 0.0f },
        { "the beats tab, chosen: pink", 26, 150, 1.0f },
        { "the humanisation tab's plum face", 24, 240, 0.0f },
        { "row frame right edge, inner half", 961, 300, 0.5f },
        { "row frame right edge, outer half", 962, 300, 0.5f },
        { "row frame top edge at y 82.12: row 81", 950, 81, 0.38f },
        { "row frame top edge: row 82", 950, 82, 0.62f },
        { "row frame bottom edge at y 612.12: row 611", 950, 611, 0.38f },
        { "row frame bottom edge: row 612", 950, 612, 0.62f },
        { "menu bar plate at opacity 0.44", 270, 50, 0.44f },
        { "menu bar plate, right of the name", 600, 20, 0.44f },
        { "file button face", 656, 20, 1.0f },
        { "save-as button face", 656, 50, 1.0f },
        { "file button face, right end", 765, 30, 1.0f },
    };

    for (const auto& probe : probes)
        EXPECT_NEAR (pinkShare (image.getPixelAt (probe.x, probe.y)), probe.pink, 0.06f)
            << probe.what << " at " << probe.x << ", " << probe.y;
}

TEST_F (EditorArt, MenuButtonsCarryPlumCaptions)
{
    // Captions centred on the 116-px buttons: "file" near x 50-66 and y 7-16 of the file
    // button, "save as..." near x 30-92 and y 7-14 of the save-as button.
    EXPECT_LT (darkestShareIn ({ 651 + 48, 15 + 6, 20, 11 }), 0.35f);
    EXPECT_LT (darkestShareIn ({ 651 + 28, 37 + 6, 62, 9 }), 0.35f);

    // Beside the captions the faces are plain pink.
    EXPECT_GT (darkestShareIn ({ 651 + 2, 15 + 3, 20, 16 }), 0.95f);
    EXPECT_GT (darkestShareIn ({ 651 + 2, 37 + 3, 20, 16 }), 0.95f);
}

TEST_F (EditorArt, WordmarksFillTheirBoxes)
{
    // Product mark: x 49.11 to 228.07, y 21.68 to 49.05; maker mark: x 802 to 955, y 21 to
    // 46.3. Searched in the header band beside the menu bar.
    const auto product = pinkBounds ({ 0, 0, 266, 66 });
    EXPECT_NEAR (product.getX(), 49, 1);
    EXPECT_NEAR (product.getRight(), 229, 1);
    EXPECT_NEAR (product.getY(), 21, 1);
    EXPECT_NEAR (product.getBottom(), 50, 1);

    const auto maker = pinkBounds ({ 768, 0, 218, 66 });
    EXPECT_NEAR (maker.getX(), 802, 1);
    EXPECT_NEAR (maker.getRight(), 955, 1);
    EXPECT_NEAR (maker.getY(), 21, 1);
    EXPECT_NEAR (maker.getBottom(), 47, 1);
}

TEST_F (EditorArt, NameDisplayShowsUntitledInPlum)
{
    auto& label = findOne<juce::Label> (findOne<displayBar> (*editor));
    EXPECT_EQ (label.getText(), "untitled");
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff5c3959));

    // The name is drawn over the translucent plate: the darkest pixel is near plum.
    EXPECT_LT (darkestShareIn ({ 266 + 70, 15 + 10, 100, 24 }), 0.2f);
}

TEST (EditorScrollBar, DrawsOnlyItsThumbNearTheTop)
{
    OstinalPlugin processor;
    scrollBar bar;
    bar.setBounds (0, 0, 18, 530);
    const auto image = render (bar);

    // The thumb spans y 59.12 to 148.12 with rounded corners; there is no track.
    EXPECT_EQ (image.getPixelAt (9, 100), juce::Colour (0xfff76684));
    EXPECT_EQ (image.getPixelAt (0, 100), juce::Colour (0xfff76684));
    EXPECT_EQ (image.getPixelAt (9, 57).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (9, 150).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (9, 400).getAlpha(), 0);
}

TEST_F (EditorArt, MenuButtonsLookTheSameHoveredAndPressed)
{
    for (juce::Button* button : { static_cast<juce::Button*> (&findOne<menuButton> (*editor)),
                                  static_cast<juce::Button*> (&findOne<saveAsButton> (*editor)) })
    {
        const auto normal = render (*button);

        for (auto state : { juce::Button::buttonOver, juce::Button::buttonDown })
        {
            button->setState (state);
            const auto shown = render (*button);

            for (int y = 0; y < shown.getHeight(); ++y)
                for (int x = 0; x < shown.getWidth(); ++x)
                    ASSERT_EQ (shown.getPixelAt (x, y), normal.getPixelAt (x, y)) << "state " << state << " at " << x << ", " << y;
        }

        button->setState (juce::Button::buttonNormal);
    }
}
