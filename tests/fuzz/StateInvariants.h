#pragma once

#include "plugin/PluginProcessor.h"

// Stops the fuzzer (as a crash) when a restore left a live value that is not a legal value of
// its parameter, or the tree without its name child at index 0.
// The processor must be the same one on every call.
void checkStateInvariants (OstinalAudioProcessor& processor);
