#include "selectorLabel.h"

#include "pattern/PatternSize.h"
#include "pattern/NumberText.h"

selectorLabel::selectorLabel (juce::AudioProcessorValueTreeState& s, const juce::String& id)
    : state (s),
      parameterId (id)
{
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setFont (juce::Font (20.0f));
    setLookAndFeel (&look.get());

    state.addParameterListener (parameterId, this);
    startTimer (handOverIntervalMs);
}

selectorLabel::~selectorLabel()
{
    // Waits for a callback in progress on another thread; none comes after this.
    state.removeParameterListener (parameterId, this);
    stopTimer();
    setLookAndFeel (nullptr);
}

float selectorLabel::parseEntry (const juce::String& text)
{
    const auto value = static_cast<float> (NumberText::leading (text));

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

void selectorLabel::parameterChanged (const juce::String&, float newValue)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        showFollowedValue (newValue);
        return;
    }

    latestValue.store (newValue);
    changedElsewhere.store (true);
}

void selectorLabel::timerCallback()
{
    if (changedElsewhere.exchange (false))
        showFollowedValue (latestValue.load());
}

void selectorLabel::showFollowedValue (float value)
{
    setText (juce::String (value), juce::sendNotificationSync);
}
