#include "StateInvariants.h"
#include "plugin/PresetFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Any bytes a preset file may hold, read and restored as the "load" action does.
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
    if (auto xml = PresetFile::parse (data, size))
        processor->restoreState (*xml);

    checkStateInvariants (*processor);
    return 0;
}
