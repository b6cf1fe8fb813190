#include "StateInvariants.h"
#include "plugin/PresetFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Any bytes a preset file may hold, read and restored as the "load" action does.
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
    if (auto xml = PresetFile::parse (data, size))
        processor->restoreState (*xml);

    checkStateInvariants (*processor);
    return 0;
}
