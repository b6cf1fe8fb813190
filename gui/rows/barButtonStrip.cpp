/*
 * Lets the user set how many bars a beat's cycle has and lays out one button for each. The bar
 * count lives in the parameter: a typed entry goes out as an edit, and showBarCount reads the live
 * value back into the header and the layout, whether the change came from here or through the
 * feed. The playing bar is separate state, set by showCurrentBar and drawn over the buttons.
 */
#include "barButtonStrip.h"

#include "PlayheadRing.h"

#include "RowCaptions.h"
#include "selectorLabel.h"
#include "gui/controls/EditableLabelColours.h"
#include "gui/controls/Palette.h"
#include "pattern/ParameterIds.h"

namespace
{
    // The bar area: 690 px from x 2, buttons 2 px apart.
    constexpr int barAreaWidth = 690;
    constexpr int barGap = 2;
} // namespace

barButtonStrip::barButtonStrip (EditorFeed& feed, int r, int b)
    : beatNumber (b),
      barsToRepeatOverValue (feed.parameters().live (ParameterIds::beatBarsToRepeatOver (r, b))),
      barCountRange (feed.parameters().range (ParameterIds::beatBarsToRepeatOver (r, b))),
      edits (feed),
      barCountId (ParameterIds::beatBarsToRepeatOver (r, b))
{
    barButtons.reserve (PatternSize::numBars);

    for (int k = 1; k <= PatternSize::numBars; ++k)
    {
        barButtons.push_back (std::make_unique<BarButton> (feed, r, b, k));
        addAndMakeVisible (*barButtons.back());
    }

    addAndMakeVisible (closeBar);
    closeBar.onClick = [this] { setShown (false); };

    // Added after closeBar, which spans the whole header, so the number lies on top and a click on
    // it starts editing instead of hiding the strip.
    addAndMakeVisible (header);
    header.setFont (juce::Font (16.0f));
    header.setJustificationType (juce::Justification::centred);
    header.setEditable (true, false, false);
    header.addListener (this);
    EditableLabelColours::barCount.applyTo (header);

    // Hidden until the row shows it.
    setVisible (false);
    // The bar layout uses fixed pixel sizes, so it can run before the strip has bounds.
    showBarCount();
    feed.onValueChange (barCountId, [this] { showBarCount(); });
}

void barButtonStrip::showBarCount()
{
    header.setText (juce::String (barsToRepeatOverValue.load()), juce::dontSendNotification);
    layOutBars();
}

void barButtonStrip::resized()
{
    layOutBars();
    closeBar.setBounds (0, 0, 694, 15);
    header.setBounds (304, 0, 24, 17);
}

void barButtonStrip::layOutBars()
{
    // A fractional count n shows bars 1 to floor (n), each (690 - 2n) / n wide.
    const auto n = barsToRepeatOverValue.load();
    // For n = 4 this is 682 / 4 = 170.5, cut to 170; the bars start at x 2, 174, 346 and 518.
    const auto width = static_cast<int> ((static_cast<float> (barAreaWidth) - 2.0f * n) / n);
    auto x = 2;
    auto remaining = barAreaWidth;

    for (int k = 1; k <= static_cast<int> (barButtons.size()); ++k)
    {
        auto& button = *barButtons[static_cast<size_t> (k - 1)];
        // Bars past the cycle get only what is left, for n = 4 two pixels and then none, so
        // remaining never drops below zero.
        const auto buttonWidth = juce::jmin (remaining, width);
        remaining -= buttonWidth;
        const auto gap = juce::jmin (remaining, barGap);
        remaining -= gap;

        button.setBounds (x, 18, buttonWidth, 60);
        button.setVisible (!(n < static_cast<float> (k)));
        x += buttonWidth + gap;
    }
}

void barButtonStrip::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> barArea (0.5f, 16.5f, 694.0f, 64.0f);
    g.setColour (Palette::plum);
    g.setOpacity (1.0f);
    g.fillRect (barArea);
    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.drawRect (barArea, 1.0f);

    const juce::Rectangle<float> headerArea (0.5f, 0.5f, 694.0f, 15.0f);
    g.fillRoundedRectangle (headerArea, 7.5f);
    g.drawRoundedRectangle (headerArea, 7.5f, 1.0f);
    g.fillRect (juce::Rectangle<float> (0.0f, 8.0f, 695.0f, 9.0f)); // squares the lower corners off

    g.setColour (Palette::plum);
    g.setOpacity (1.0f);
    g.fillPath (RowCaptions::barStripHeaderWords());
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (juce::String (beatNumber), juce::Rectangle<float> (64.72f, 0.0f, 18.904f, 15.0f), juce::Justification::centred, false);
}

void barButtonStrip::labelTextChanged (juce::Label*)
{
    // showBarCount follows directly, so the typed text gives way to the stored count even when the
    // snapped entry equals the old one and no value changes.
    edits.apply ("bar count", { { barCountId, barCountRange.snapToLegalValue (selectorLabel::parseEntry (header.getText())) } });
    showBarCount();
}

// Takes the bar from 0 and returns null for -1 or a bar outside the cycle, so callers can pass
// currentBar without testing it.
juce::Component* barButtonStrip::visibleBarButton (int bar) const
{
    if (bar < 0 || bar >= static_cast<int> (barButtons.size()))
        return nullptr;

    auto* button = barButtons[(size_t) bar].get();
    return button->isVisible() && ! button->getBounds().isEmpty() ? button : nullptr;
}

void barButtonStrip::paintOverChildren (juce::Graphics& g)
{
    if (auto* button = visibleBarButton (currentBar))
        paintPlayheadRing (g, button->getBounds());
}

void barButtonStrip::showCurrentBar (int bar)
{
    if (bar == currentBar)
        return;

    // Both the bar that loses the ring and the one that gains it need painting. repaint only marks
    // the areas, so currentBar can be set after the loop.
    for (auto b : { currentBar, bar })
        if (auto* button = visibleBarButton (b))
            repaint (button->getBounds());

    currentBar = bar;
}
