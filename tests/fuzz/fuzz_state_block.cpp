#include "FuzzEntryPoints.h"
#include "StateInvariants.h"

// Any bytes a host may hand back as its stored state block.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzedProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzedProcessor();
    processor.setStateInformation (data, static_cast<int> (size));
    checkStateInvariants (processor);
    return 0;
}
