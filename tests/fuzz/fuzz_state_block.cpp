#include "StateInvariants.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Any bytes a host may hand back as its stored state block.
namespace
{
    juce::ScopedJuceInitialiser_GUI* framework = nullptr;
    OstinalAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// Made once and never destroyed: the fuzzer ends the process without a clean shutdown, and
// the framework's teardown at exit would run after its own statics are gone.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    framework = new juce::ScopedJuceInitialiser_GUI();
    processor = new OstinalAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    processor->setStateInformation (data, static_cast<int> (size));
    checkStateInvariants (*processor);
    return 0;
}
