#pragma once

#include <cstddef>
#include <cstdint>

// The entry points libFuzzer calls, declared once so each target's definitions match them.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
