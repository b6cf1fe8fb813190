#pragma once

#include "processor/PluginProcessor.h"

// The one processor a fuzz target restores into, with the framework initialised. Made on the
// first call and never destroyed: the fuzzer ends the process without a clean shutdown, and
// the framework's teardown at exit would run after its own statics are gone.
OstinalAudioProcessor& fuzzedProcessor();

// Stops the fuzzer (as a crash) when a restore left a live value that is not a legal value of
// its parameter, or the tree without its name child at index 0.
// The processor must be the same one on every call.
void checkStateInvariants (OstinalAudioProcessor& processor);
