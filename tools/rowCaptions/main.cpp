// Outlines the rows' artwork captions in DejaVu Sans (fonts-dejavu-core) and prints them as
// path strings, fitted to the boxes the artwork gives each caption.
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    const juce::String fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans";

    juce::Typeface::Ptr loadTypeface (bool bold)
    {
        juce::MemoryBlock data;
        juce::File (fontFile + (bold ? "-Bold.ttf" : ".ttf")).loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    float capitalHeight (const juce::Font& font)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getHeight();
    }

    // The outline of `text` with its ink spanning left..right, capitals `capHeight` high and
    // the baseline at `baseline`. From `firstCharacter` on only, if given.
    juce::Path outline (const juce::Font& font, const juce::String& text, float left, float right,
                        float capHeight, float baseline, int firstCharacter = 0)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        const auto ink = glyphs.getBoundingBox (0, -1, true);
        const auto scaleY = capHeight / capitalHeight (font);
        const auto scaleX = right > left ? (right - left) / ink.getWidth() : scaleY;

        juce::Path path;
        for (int i = firstCharacter; i < glyphs.getNumGlyphs(); ++i)
        {
            juce::Path glyph;
            glyphs.getGlyph (i).createPath (glyph);
            path.addPath (glyph);
        }

        path.applyTransform (juce::AffineTransform::translation (-ink.getX(), 0.0f)
                                 .scaled (scaleX, scaleY)
                                 .translated (left, baseline));
        return path;
    }

    void print (const char* name, const juce::Path& path)
    {
        std::cout << "    const char* const " << name << "Outline = \"" << path.toString() << "\";\n";
    }
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::Font plain (loadTypeface (false));
    const juce::Font bold (loadTypeface (true));

    print ("beatsPerBarCaption", outline (plain, "BEATS PER BAR", 2.06f, 60.0f, 5.7f, 68.08f));
    print ("repeatOverCaption", outline (plain, "REPEAT OVER", 7.3f, 57.4f, 5.7f, 68.08f));
    // The caption's shadow covers the letters from the first A on.
    print ("repeatOverCaptionShadow", outline (plain, "REPEAT OVER", 7.3f, 57.4f, 5.7f, 68.08f, 4));

    juce::Path header;
    header.addPath (outline (bold, "beat no.", 12.0f, 56.0f, 9.0f, 12.0f));
    header.addPath (outline (bold, "bar sequencer", 92.0f, 170.0f, 9.0f, 12.0f));
    header.addPath (outline (bold, "|", 190.0f, 0.0f, 9.0f, 12.0f));
    header.addPath (outline (bold, "number of bars:", 211.0f, 298.0f, 9.0f, 12.0f));
    print ("barStripHeaderWords", header);
    return 0;
}
