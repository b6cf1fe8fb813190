#include "StateInvariants.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Any bytes a host may hand back as its stored state block.
namespace
{
    OstinalAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static juce::ScopedJuceInitialiser_GUI framework;
    static OstinalAudioProcessor instance;
    processor = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (data, static_cast<int> (size));
    checkStateInvariants (*processor);
    return 0;
}
