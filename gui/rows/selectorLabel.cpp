/*
 * Keeps a label's text in step with one live parameter and turns typed text into a bounded number.
 * Storing an entry is left to the derived class.
 */
#include "selectorLabel.h"

#include "pattern/PatternSize.h"
#include "pattern/NumberText.h"

selectorLabel::selectorLabel (EditorFeed& feed, const juce::String& id)
    : parameterId (id),
      liveValue (feed.parameters().live (id))
{
    // A single click opens the text editor, and losing focus keeps what was typed.
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setFont (juce::Font (20.0f));
    setLookAndFeel (&look.get());

    feed.onValueChange (parameterId, [this] { showLiveValue(); });
}

selectorLabel::~selectorLabel()
{
    // look is a member and goes before the Label base does, so the base must let go of it here.
    setLookAndFeel (nullptr);
}

float selectorLabel::parseEntry (const juce::String& text)
{
    const auto value = static_cast<float> (NumberText::leading (text));

    // Written as a negation so that NaN, which fails every comparison, lands here too.
    if (!(value > 0.0f))
        return 1.0f;

    // Beats per bar and the bars of a cycle end at the same count.
    static_assert (PatternSize::numBeats == PatternSize::numBars);
    return juce::jmin (value, static_cast<float> (PatternSize::numBeats));
}

void selectorLabel::showValue (float value)
{
    setText (juce::String (value), juce::dontSendNotification);
}
