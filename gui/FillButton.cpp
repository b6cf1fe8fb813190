/*
 * Turns a mouse press into a held fill parameter and shows whether fill is on. Press, release and
 * destruction go through hold(), while the feed's playhead reports what was last played. The face
 * is painted from a stored lit state that both paths bring up to date.
 */
#include "FillButton.h"

#include "TabButton.h"
#include "pattern/ParameterIds.h"

FillButton::FillButton (EditorFeed& feed)
    : fill (feed.parameters().parameter (ParameterIds::fill)),
      fillValue (&feed.parameters().live (ParameterIds::fill))
{
    setTitle ("fill");
    feed.onPlayhead ([this] (const PlayheadState& playhead) { showFillPublished (playhead.isFillOn()); });
}

FillButton::~FillButton()
{
    hold (false);
}

void FillButton::hold (bool on)
{
    // Keeps gesture begin and end paired: the destructor's hold (false) after a normal release
    // does nothing.
    if (on == held)
        return;

    held = on;

    if (on)
        fill.beginChangeGesture();

    fill.setValueNotifyingHost (on ? 1.0f : 0.0f);

    if (! on)
        fill.endChangeGesture();

    // Releasing need not darken the face: it stays lit while the last published state is still on.
    shownLit = isLit();
    repaint();
}

void FillButton::mouseDown (const juce::MouseEvent&)
{
    hold (true);
}

void FillButton::mouseUp (const juce::MouseEvent&)
{
    hold (false);
}

void FillButton::showFillPublished (bool on)
{
    published = on;

    // Comparing the whole lit state, not just the published flag, also catches a parameter moved
    // by automation.
    if (isLit() != shownLit)
    {
        shownLit = isLit();
        repaint();
    }
}

void FillButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void FillButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void FillButton::paint (juce::Graphics& g)
{
    TabButton::paintFace (g, getLocalBounds(), "fill", shownLit, isMouseOver());
}
