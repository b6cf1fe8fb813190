#include "Wordmarks.h"

#include <initializer_list>
#include <vector>

namespace
{
    using Points = std::initializer_list<juce::Point<float>>;

    // Product letters: centre lines in a unit box (x and y from 0 to 1), stroked later.
    struct Letter
    {
        bool wide;
        std::vector<std::vector<juce::Point<float>>> strokes;
        bool closed;
    };

    const Letter productLetters[] = {
        { true,  { { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } } }, true },                         // O
        { false, { { { 1, 0 }, { 0, 0 }, { 0, 0.5f }, { 1, 0.5f }, { 1, 1 }, { 0, 1 } } }, false }, // S
        { false, { { { 0, 0 }, { 1, 0 } }, { { 0.5f, 0 }, { 0.5f, 1 } } }, false },                // T
        { false, { { { 0, 0 }, { 1, 0 } }, { { 0.5f, 0 }, { 0.5f, 1 } }, { { 0, 1 }, { 1, 1 } } }, false }, // I
        { false, { { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } } }, false },                        // N
        { false, { { { 0, 1 }, { 0, 0 }, { 1, 0 }, { 1, 1 } }, { { 0, 0.5f }, { 1, 0.5f } } }, false }, // A
        { false, { { { 0, 0 }, { 0, 1 }, { 1, 1 } } }, false },                                  // L
    };

    constexpr float productLeft = 49.11f, productRight = 228.07f;
    constexpr float productTop = 21.68f, productBottom = 49.05f;
    constexpr float productStroke = 2.1f;
    constexpr float letterWidth = 21.05f, wideLetterWidth = 40.0f;

    // A smooth curve through the points (Catmull-Rom, as cubic segments), so a short list
    // of points per letter gives a connected pen stroke.
    void addSmoothStroke (juce::Path& path, const std::vector<juce::Point<float>>& points)
    {
        if (points.size() < 2)
            return;

        path.startNewSubPath (points.front());

        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const auto p0 = points[i == 0 ? 0 : i - 1];
            const auto p1 = points[i];
            const auto p2 = points[i + 1];
            const auto p3 = points[juce::jmin (i + 2, points.size() - 1)];
            path.cubicTo (p1 + (p2 - p0) / 6.0f, p2 - (p3 - p1) / 6.0f, p2);
        }
    }

    // Maker script: pen strokes in a grid where the baseline is y 0, the x-height y -1 and
    // the ascenders reach y -2.4; sheared and fitted to the box afterwards.
    const std::vector<std::vector<juce::Point<float>>> makerStrokes = {
        // K: stem, then arm and leg running on into the e
        { { 0.55f, -2.4f }, { 0.45f, -1.2f }, { 0.3f, 0.0f } },
        { { 1.55f, -2.35f }, { 1.0f, -1.55f }, { 0.5f, -1.05f }, { 0.95f, -0.7f }, { 1.3f, -0.1f }, { 1.7f, -0.05f },
          // e
          { 2.1f, -0.45f }, { 2.45f, -0.8f }, { 2.3f, -1.05f }, { 1.95f, -0.75f }, { 1.9f, -0.2f }, { 2.25f, 0.0f },
          // l
          { 2.75f, -0.55f }, { 3.15f, -1.6f }, { 3.25f, -2.3f }, { 3.0f, -2.35f }, { 2.8f, -1.5f }, { 2.75f, -0.3f }, { 3.0f, 0.0f },
          // d
          { 3.4f, -0.55f }, { 3.9f, -0.95f }, { 3.55f, -1.0f }, { 3.3f, -0.45f }, { 3.45f, 0.0f }, { 3.85f, -0.5f },
          { 4.25f, -2.4f }, { 4.05f, -1.0f }, { 4.0f, -0.2f }, { 4.25f, 0.0f },
          // e
          { 4.65f, -0.45f }, { 5.0f, -0.8f }, { 4.85f, -1.05f }, { 4.5f, -0.75f }, { 4.45f, -0.2f }, { 4.8f, 0.0f },
          // r
          { 5.25f, -0.6f }, { 5.45f, -1.0f }, { 5.5f, -0.85f }, { 5.8f, -1.0f }, { 5.7f, -0.4f }, { 5.75f, 0.0f },
          // w
          { 5.95f, -0.6f }, { 6.15f, -1.0f }, { 6.1f, -0.3f }, { 6.35f, 0.0f }, { 6.65f, -0.7f }, { 6.65f, -0.2f },
          { 6.9f, 0.0f }, { 7.2f, -0.8f }, { 7.2f, -1.0f }, { 7.05f, -0.85f }, { 7.3f, -0.75f },
          // i
          { 7.6f, -0.95f }, { 7.5f, -0.2f }, { 7.75f, 0.0f },
          // c
          { 8.2f, -0.5f }, { 8.45f, -0.85f }, { 8.2f, -1.0f }, { 7.95f, -0.5f }, { 8.1f, 0.0f },
          // k
          { 8.55f, -0.6f }, { 8.95f, -1.7f }, { 9.05f, -2.35f }, { 8.8f, -2.35f }, { 8.6f, -1.2f }, { 8.5f, 0.0f },
          { 8.65f, -0.6f }, { 9.1f, -1.0f }, { 9.3f, -0.8f }, { 8.75f, -0.5f }, { 9.15f, -0.15f }, { 9.45f, 0.0f },
          // o
          { 9.9f, -0.95f }, { 9.6f, -0.85f }, { 9.5f, -0.2f }, { 9.8f, 0.0f }, { 10.1f, -0.55f }, { 9.95f, -1.0f }, { 10.3f, -0.9f },
          // r
          { 10.5f, -0.95f }, { 10.6f, -0.85f }, { 10.9f, -1.0f }, { 10.8f, -0.4f }, { 10.85f, 0.0f }, { 11.2f, -0.2f } },
        // i's dot
        { { 7.75f, -1.45f }, { 7.8f, -1.5f } },
    };

    constexpr float makerLeft = 802.0f, makerRight = 955.0f, makerTop = 21.0f, makerBottom = 46.3f;
    constexpr float makerStroke = 2.2f;
    constexpr float makerSlant = 0.25f;   // shear to the right, as a pen leaning forward

    // Scales and moves `path` so that its bounds become exactly `box`.
    void fitInto (juce::Path& path, juce::Rectangle<float> box)
    {
        path.applyTransform (path.getTransformToScaleToFit (box, false));
    }
}

namespace Wordmarks
{
    juce::Path product()
    {
        const auto height = productBottom - productTop;

        float totalWidth = 0.0f;
        for (const auto& letter : productLetters)
            totalWidth += letter.wide ? wideLetterWidth : letterWidth;

        const auto numLetters = (float) std::size (productLetters);
        const auto gap = (productRight - productLeft - totalWidth) / (numLetters - 1.0f);

        // Centre lines sit half a stroke inside each letter box; with square caps and
        // mitred joins the stroked outline then fills the box to its edges.
        const auto inset = productStroke * 0.5f;
        const juce::PathStrokeType stroke (productStroke, juce::PathStrokeType::mitered, juce::PathStrokeType::square);

        juce::Path word;
        auto x = productLeft;

        for (const auto& letter : productLetters)
        {
            const auto width = letter.wide ? wideLetterWidth : letterWidth;
            const juce::Rectangle<float> inner (x + inset, productTop + inset, width - productStroke, height - productStroke);

            juce::Path centreLines;
            for (const auto& points : letter.strokes)
            {
                centreLines.startNewSubPath (inner.getRelativePoint (points.front().x, points.front().y));
                for (size_t i = 1; i < points.size(); ++i)
                    centreLines.lineTo (inner.getRelativePoint (points[i].x, points[i].y));
                if (letter.closed)
                    centreLines.closeSubPath();
            }

            juce::Path outline;
            stroke.createStrokedPath (outline, centreLines);
            word.addPath (outline);
            x += width + gap;
        }

        // Sharp mitres (the N's diagonal) may reach past a letter box: settle the word
        // exactly on its box.
        fitInto (word, juce::Rectangle<float>::leftTopRightBottom (productLeft, productTop, productRight, productBottom));
        return word;
    }

    juce::Path maker()
    {
        juce::Path centreLines;
        for (const auto& points : makerStrokes)
            addSmoothStroke (centreLines, points);

        centreLines.applyTransform (juce::AffineTransform::shear (-makerSlant, 0.0f));

        // Curve bounds include their control points, so fit twice: the centre lines first,
        // to give the pen its size, then the stroked outline (straight segments only),
        // exactly onto the box.
        const auto box = juce::Rectangle<float>::leftTopRightBottom (makerLeft, makerTop, makerRight, makerBottom);
        fitInto (centreLines, box.reduced (makerStroke * 0.5f));

        juce::Path outline;
        juce::PathStrokeType (makerStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (outline, centreLines);
        fitInto (outline, box);
        return outline;
    }
}
