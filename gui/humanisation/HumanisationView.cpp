/*
 * Builds the controls of the humanisation tab, lays them out from one table of places and paints
 * the headings and captions around them. The Control enum, the places table and the constructor's
 * list of parameter IDs are parallel: one index means the same control in all three. Controls
 * store their values through the feed, and the feed's callbacks come back to repaint the control
 * and the picture, so no value is kept here.
 */
#include "HumanisationView.h"

#include "gui/controls/Palette.h"
#include "engine/Humanisation.h"
#include "pattern/ParameterIds.h"

#include <cmath>

namespace
{
    // Three group panels side by side below the switch.
    constexpr int groupTop = 70, groupWidth = 280, groupHeight = 430, groupGap = 22, firstGroupX = 22;
    constexpr int controlWidth = 150, controlHeight = 26, rowHeight = 44, firstRowY = 46;
    const char* const groupNames[] = { "velocity", "accents", "push-pull" };

    // Where each control sits: its group and row.
    struct Place { int group, row; const char* caption; };
    // Indexed by Control, so the order must follow the enum. Group -1 marks the switch, which sits
    // above the panels and has no caption here, since paint() draws its heading separately.
    constexpr Place places[] = {
        { -1, 0, "" },
        { 0, 0, "how much velocities vary" },
        { 0, 1, "how they vary" },
        { 1, 0, "how often a note pops out" },
        { 1, 1, "how much louder a pop is" },
        { 1, 2, "accent beat one" },
        { 1, 3, "accent the count" },
        { 2, 0, "how far notes lag (at 120 BPM)" },
        { 2, 1, "twice as far" },
        { 2, 2, "one wave lasts" },
        { 2, 3, "wave" },
        { 2, 4, "direction" },
        { 2, 5, "the wave starts" },
    };

    juce::Rectangle<int> groupBounds (int group)
    {
        return { firstGroupX + group * (groupWidth + groupGap), groupTop, groupWidth, groupHeight };
    }

    // Controls line up at the right of their panel, leaving the left for the caption. For
    // accentBeatOne (group 1, row 2) the panel spans x 324 to 604, so the control starts at 604 -
    // 150 - 14 = 440, and its y is 70 + 46 + 2 * 44 = 204.
    juce::Rectangle<int> controlBounds (int index)
    {
        const auto& p = places[index];
        if (p.group < 0)
            return { firstGroupX + 130, 22, 70, controlHeight };

        const auto group = groupBounds (p.group);
        return { group.getRight() - controlWidth - 14, group.getY() + firstRowY + p.row * rowHeight, controlWidth, controlHeight };
    }

    juce::String onOff (int v) { return v != 0 ? "on" : "off"; }

    // Rounds a level to the nearest one that stands for a whole number of bars. Level 0 is one bar
    // and level 1 is maxPeriodInBars, with equal steps between them, hence the division by one
    // less than the maximum. The length text and the picture turn levels into bars with the same
    // step count.
    float barsToLevel (float level)
    {
        const auto steps = (float) (Humanisation::maxPeriodInBars - 1);
        return std::round (level * steps) / steps;
    }
}

HumanisationView::HumanisationView (EditorFeed& feed)
    : picture (feed.parameters())
{
    using namespace ParameterIds;
    // The feed is passed twice on purpose: its parameters give the control the value to show, and
    // the feed itself is the PatternEdits that takes the chosen value.
    auto choice = [&] (const char* id, const char* edit, ChoiceButton::ValueText text)
    { return std::make_unique<ChoiceButton> (feed.parameters(), feed, id, edit, std::move (text)); };
    auto level = [&] (const char* id, const char* edit, LevelSlider::ValueText text, std::function<float (float)> snap = {})
    { return std::make_unique<LevelSlider> (feed.parameters(), feed, id, edit, std::move (text), std::move (snap)); };

    controls[humaniseSwitch] = choice (humanise, "humanise", onOff);
    // The spread grows with the square root of the level, so a level of 0.25 already reads as half
    // of maxSpread. fromUTF8 is needed because the escaped bytes are not plain ASCII.
    controls[velocityAmount] = level (humanisationScalingFactor, "velocity variation", [] (float v)
    { return v > 0.0f ? juce::String::fromUTF8 ("\xc2\xb1 ") + juce::String (juce::roundToInt (Humanisation::maxSpread * std::sqrt (v))) : "none"; });
    // The limit keeps the index inside the three names whatever value arrives.
    controls[velocityShape] = choice (humanisationFunctionSetting, "velocity variation shape", [] (int v)
    { const char* const names[] = { "evenly", "mostly a little", "drifting" }; return juce::String (names[juce::jlimit (0, 2, v)]); });
    // The chance is a fraction, shown as a percentage with one decimal; a level of 0.5 reads as
    // half of maxPopChance.
    controls[popRate] = level (humanisationPopThreshold, "pops", [] (float v)
    { return v > 0.0f ? juce::String (Humanisation::maxPopChance * v * 100.0f, 1) + " % of notes" : "never"; });
    controls[popStrength] = level (humanisationPopScalingFactor, "pop strength", [] (float v)
    { return "+ " + juce::String (juce::roundToInt (Humanisation::maxPopBoost * v)); });
    controls[accentBeatOne] = choice (humanisationEmphasiseOne, "accent beat one", onOff);
    controls[accentTheCount] = choice (humanisationEmphasiseTheCount, "accent the count", onOff);
    // A quarter note lasts 500 ms at 120 BPM, the tempo the caption names. At level 0.5 the text
    // shows 500 times maxDepth, in whole milliseconds.
    controls[waveDepth] = level (pushPullPwm, "push-pull depth", [] (float v)
    { return v > 0.0f ? "up to " + juce::String (juce::roundToInt (2.0 * Humanisation::maxDepth * v * 500.0)) + " ms" : "no push-pull"; });
    controls[waveDoubled] = choice (pushPullMagnitude, "push-pull twice as deep", onOff);
    controls[waveLength] = level (pushPullRateOfSwingInBars, "push-pull length", [] (float v)
    {
        const auto bars = 1 + juce::roundToInt (v * (float) (Humanisation::maxPeriodInBars - 1));
        // The snap given here makes a drag settle on whole bars, so the bar's fill and its text
        // agree.
        return juce::String (bars) + (bars == 1 ? " bar" : " bars");
    }, barsToLevel);
    controls[waveShape] = choice (pushPullSineSwing, "push-pull wave", [] (int v) { return juce::String (v != 0 ? "smooth" : "ramp"); });
    controls[waveDirection] = choice (pushPullPhaseInvert, "push-pull direction", [] (int v)
    { return juce::String (v != 0 ? "push first" : "lag first"); });
    controls[waveRestart] = choice (pushPullSwingReset, "push-pull restart", [] (int v)
    { return juce::String (v != 0 ? "at every start" : "with the song"); });

    // Same order as Control: the loop below ties ids[i] to controls[i], and a swapped pair would
    // repaint the wrong control when a value changes.
    const char* const ids[] = { humanise, humanisationScalingFactor, humanisationFunctionSetting, humanisationPopThreshold,
                                humanisationPopScalingFactor, humanisationEmphasiseOne, humanisationEmphasiseTheCount, pushPullPwm,
                                pushPullMagnitude, pushPullRateOfSwingInBars, pushPullSineSwing, pushPullPhaseInvert, pushPullSwingReset };
    for (int i = 0; i < numControls; ++i)
    {
        auto& control = *controls[(size_t) i];
        addAndMakeVisible (control);
        // The captured reference is to the object the unique_ptr owns, not to the loop's variable,
        // so it stays valid after the loop for as long as the control exists. The picture is
        // repainted for every parameter listed, which covers the "humanise" switch that makes its
        // wave faint or full.
        feed.onValueChange (ids[i], [&control, this]
        {
            control.repaint();
            picture.repaint();
        });
    }

    addAndMakeVisible (picture);
    feed.onPlayhead ([this] (const PlayheadState& playhead) { picture.showPlayingBar (playhead.getWaveBar()); });
}

void HumanisationView::paint (juce::Graphics& g)
{
    g.setColour (Palette::pink);
    g.setOpacity (1.0f);
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText ("humanise", juce::Rectangle<int> (firstGroupX, 20, 120, 30), juce::Justification::centredLeft, false);

    g.setFont (juce::Font (13.0f));
    g.drawFittedText ("Off, the rows play exactly as written. On, velocities and timing come alive,\n"
                      "the same way every time for the pattern's seed (\"new seed\" rolls another take).",
                      juce::Rectangle<int> (firstGroupX + 216, 16, 650, 40), juce::Justification::centredLeft, 2);

    for (int group = 0; group < 3; ++group)
    {
        // Half a pixel inwards puts the 1-px outline on whole pixels, so it stays sharp and inside
        // the panel.
        const auto box = groupBounds (group).toFloat().reduced (0.5f);
        g.setColour (Palette::pink);
        g.drawRoundedRectangle (box, 10.0f, 1.0f);
        g.setFont (juce::Font (16.0f, juce::Font::bold));
        g.drawText (groupNames[group], box.withHeight (32.0f).reduced (14.0f, 0.0f).toNearestInt(), juce::Justification::centredLeft, false);
    }

    g.setFont (juce::Font (13.0f));
    // Starts at 1 to skip the switch, whose group of -1 names no panel.
    for (int i = 1; i < numControls; ++i)
    {
        const auto group = groupBounds (places[i].group);
        const auto row = controlBounds (i);
        // The caption fills the space left of its control and ends 6 px before it. In the first
        // panel the control starts at x 138, so the caption is 138 - 22 - 20 = 96 px wide from x
        // 36. The 4 px added above and below make room for two lines.
        g.drawFittedText (places[i].caption, juce::Rectangle<int> (group.getX() + 14, row.getY() - 4, row.getX() - group.getX() - 20, controlHeight + 8),
                          juce::Justification::centredLeft, 2);
    }
}

void HumanisationView::resized()
{
    for (int i = 0; i < numControls; ++i)
        controls[(size_t) i]->setBounds (controlBounds (i));

    const auto pushPull = groupBounds (2);
    // The push-pull group uses rows 0 to 5, so the picture takes the place of row 6: y is 70 + 46
    // + 6 * 44 = 380, and its 90 px end at 470, above the panel's bottom at 500. Another row in
    // this group would need the picture moved.
    picture.setBounds (pushPull.getX() + 14, pushPull.getY() + firstRowY + 6 * rowHeight, pushPull.getWidth() - 28, 90);
}
