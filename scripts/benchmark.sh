#!/usr/bin/env bash
# Builds and runs the benchmarks in Release in build-bench/: the Google Benchmark suite
# (arguments are passed on to it, for example --benchmark_filter=Construct), the heap of an
# export, and the load benchmark with the bare plug-ins it loads next to Ostinal (built only
# here: OSTINAL_LOAD_BENCHMARK).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTINAL_LOAD_BENCHMARK=ON
ninja -C build-bench ostinal_benchmarks ostinal_export_memory ostinal_load_benchmark

build-bench/benchmarks/ostinal_benchmarks "$@"
build-bench/benchmarks/ostinal_export_memory
build-bench/benchmarks/load/ostinal_load_benchmark
