/*
 * Draws one period of the wave from live parameter values, loaded afresh at every paint.
 * periodInBars() and paint() both convert them through waveOf(), so they agree on the number of
 * bars. The only state held here is the playing bar; nothing here listens to the parameters, so
 * the owner has to call repaint() when one changes.
 */
#include "PushPullPicture.h"

#include "gui/controls/Palette.h"
#include "engine/Humanisation.h"
#include "engine/PushPullWave.h"
#include "pattern/ParameterIds.h"

namespace
{
    // Turns raw parameter floats into wave settings. Switches count as on from 0.5, and the levels
    // are limited to 0 to 1 first. A pwm of 0.5 gives half of maxDepth, or all of it when
    // magnitude is on; a rate of 0 gives one bar, so the period is never 0 and paint() can divide
    // by it.
    Humanisation waveOf (float sine, float invert, float magnitude, float pwm, float rate)
    {
        Humanisation h;
        h.on = true;
        h.sineWave = sine >= 0.5f;
        h.inverted = invert >= 0.5f;
        h.depth = Humanisation::maxDepth * (magnitude >= 0.5f ? 2.0 : 1.0) * juce::jlimit (0.0, 1.0, (double) pwm);
        h.periodInBars = 1 + juce::roundToInt (juce::jlimit (0.0f, 1.0f, rate) * (float) (Humanisation::maxPeriodInBars - 1));
        return h;
    }
}

PushPullPicture::PushPullPicture (const EditorParameters& parameters)
    : sineSwing (&parameters.live (ParameterIds::pushPullSineSwing)),
      phaseInvert (&parameters.live (ParameterIds::pushPullPhaseInvert)),
      magnitude (&parameters.live (ParameterIds::pushPullMagnitude)),
      pwm (&parameters.live (ParameterIds::pushPullPwm)),
      rateOfSwingInBars (&parameters.live (ParameterIds::pushPullRateOfSwingInBars)),
      humanise (&parameters.live (ParameterIds::humanise))
{
    // Mouse events pass through to whatever lies behind, as the picture is for looking at only.
    setInterceptsMouseClicks (false, false);
}

int PushPullPicture::periodInBars() const
{
    return waveOf (sineSwing->load(), phaseInvert->load(), magnitude->load(), pwm->load(), rateOfSwingInBars->load()).periodInBars;
}

void PushPullPicture::showPlayingBar (int bar)
{
    // Reporting the same bar again costs no repaint.
    if (bar == playingBar)
        return;

    playingBar = bar;
    repaint();
}

void PushPullPicture::paint (juce::Graphics& g)
{
    const auto h = waveOf (sineSwing->load(), phaseInvert->load(), magnitude->load(), pwm->load(), rateOfSwingInBars->load());
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    const auto bars = h.periodInBars;
    const auto barWidth = area.getWidth() / (float) bars;

    g.setColour (Palette::deepPlum);
    g.setOpacity (1.0f);
    g.fillRoundedRectangle (area, 5.0f);

    // Besides -1, this leaves out a bar that lies past the end of a period just made shorter.
    if (playingBar >= 0 && playingBar < bars)
    {
        g.setColour (Palette::rose);
        g.fillRect (area.withX (area.getX() + barWidth * (float) playingBar).withWidth (barWidth).reduced (0.0f, 1.0f));
    }

    // Bar lines, and the grid's own time through the middle.
    g.setColour (Palette::mauve);
    for (int b = 1; b < bars; ++b)
        g.drawVerticalLine (juce::roundToInt (area.getX() + barWidth * (float) b), area.getY() + 2.0f, area.getBottom() - 2.0f);
    g.drawHorizontalLine (juce::roundToInt (area.getCentreY()), area.getX() + 2.0f, area.getRight() - 2.0f);

    // The wave's shape at full height whatever its depth (the depth reads on its own bar);
    // faint while "humanise" is off or the depth is 0.
    juce::Path wave;
    // Sixteen points per bar, but at least 64 so that a short period still looks smooth: 2 bars
    // get 64 points, 8 bars get 128.
    const auto points = juce::jmax (64, bars * 16);
    for (int i = 0; i <= points; ++i)
    {
        const auto phase = (double) i / (double) points;
        // A phase of exactly 1 would belong to the next period. The nearest value below it makes
        // the last point show where this period ends.
        const auto value = (float) PushPullWave::valueAt (h, phase < 1.0 ? phase : std::nextafter (1.0, 0.0));
        const auto x = area.getX() + area.getWidth() * (float) phase;
        // Screen y grows downwards, so subtracting puts positive values above the middle line. The
        // 4 px keep a value of 1 or -1 clear of the frame.
        const auto y = area.getCentreY() - value * (area.getHeight() * 0.5f - 4.0f);
        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }

    const auto acting = humanise->load() >= 0.5f && h.depth > 0.0;
    g.setColour (Palette::pink);
    g.setOpacity (acting ? 1.0f : 0.4f);
    g.strokePath (wave, juce::PathStrokeType (1.5f));
    g.setOpacity (1.0f);
    g.drawRoundedRectangle (area, 5.0f, 1.0f);
}
