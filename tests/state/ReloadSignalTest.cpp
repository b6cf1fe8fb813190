#include "pattern/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    struct CountingListener : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String& id, float value) override
        {
            if (id == ParameterIds::loadSaveState && value == 1.0f)
                ++calls;
        }

        int calls = 0;
    };
}

// The editor learns of a replaced state through a listener on the signal: every restore must
// reach it, whatever the signal held before or was stored as.
TEST (ReloadSignal, EveryRestoreReachesTheParameterStateListeners)
{
    OstinalAudioProcessor source;
    juce::MemoryBlock cleared, raised;
    source.getStateInformation (cleared);
    source.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState)->store (1.0f);
    source.getStateInformation (raised);

    OstinalAudioProcessor target;
    CountingListener listener;
    target.getParameterTree()->addParameterListener (ParameterIds::loadSaveState, &listener);

    int expected = 0;
    for (const auto* block : { &cleared, &raised, &raised, &cleared })
    {
        target.setStateInformation (block->getData(), (int) block->getSize());
        EXPECT_EQ (listener.calls, ++expected);
        EXPECT_EQ (target.getParameterTree()->getRawParameterValue (ParameterIds::loadSaveState)->load(), 1.0f);
    }

    target.getParameterTree()->removeParameterListener (ParameterIds::loadSaveState, &listener);
}
