#include "beatStrip.h"

beatStrip::beatStrip (std::shared_ptr<juce::AudioProcessorValueTreeState>, int)
{
}

void beatStrip::refreshUnboundLabels()
{
}
