#!/usr/bin/env bash
# Builds the two libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz and runs each on a copy of its corpus with the XML dictionary, so the corpus in
# the repository is never changed. A crash, a sanitizer report or an input that runs longer than
# the per-input timeout fails the script; the input that did it is kept in build-fuzz/artifacts.
# FUZZ_SECONDS sets the time per target (60 by default). FUZZ_SEED picks the sequence of
# mutations: 1 by default, so that runs on the same corpus start down the same path (the fuzzer's
# own timing still lets them part ways); 0 draws a new sequence (for long runs by hand).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
seed="${FUZZ_SEED:-1}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTINAL_FUZZ=ON
ninja -C build-fuzz fuzz_state_block fuzz_preset_file

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for corpus in state_block preset_file; do
  cp -r "tests/fuzz/corpus/$corpus" "$work/$corpus"
  echo "run-fuzz: fuzz_$corpus for $seconds s on $(ls "$work/$corpus" | wc -l) corpus files"
  # Headless, as in CI. The log is kept whole in the temporary folder and its end printed.
  if ! env -u DISPLAY "build-fuzz/tests/fuzz/fuzz_$corpus" -max_total_time="$seconds" -seed="$seed" -timeout=20 \
         -dict=tests/fuzz/xml.dict -print_final_stats=1 \
         -artifact_prefix="build-fuzz/artifacts/$corpus-" "$work/$corpus" > "$work/$corpus.log" 2>&1; then
    tail -n 80 "$work/$corpus.log"
    echo "run-fuzz: fuzz_$corpus failed; the input is in build-fuzz/artifacts" >&2
    exit 1
  fi
  grep -E "^(Done|stat::number_of_executed_units)" "$work/$corpus.log" || true
done
