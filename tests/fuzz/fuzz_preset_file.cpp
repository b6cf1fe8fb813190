#include "FuzzEntryPoints.h"
#include "StateInvariants.h"
#include "state/PresetFile.h"

// Any bytes a preset file may hold, read and restored as the "load" action does.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzedProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();

    if (auto xml = PresetFile::parse (data, size))
        processor.restoreState (*xml);

    checkStateInvariants (processor);
    return 0;
}
