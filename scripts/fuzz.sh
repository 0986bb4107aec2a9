#!/usr/bin/env bash
# Builds the library's libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for a bounded time from its seeds
# (FUZZ_SECONDS, 20 by default). A finding stops the run and fails; its input is left in
# build-fuzz/findings/ to become a unit-test fixture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz
seconds="${FUZZ_SECONDS:-20}"
source scripts/compiler-launcher.sh
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}"
cmake --build build-fuzz -j"$(nproc)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p build-fuzz/findings
for target in build-fuzz/*_fuzz; do
    name="$(basename "$target" _fuzz)"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=("fuzz/seeds/$name")
    # The speech model reader also starts from the model tool's files of the main build.
    if [ "$name" = speech_model ] && [ -d build/tools/speech-models/files ]; then
        seeds+=(build/tools/speech-models/files)
    fi
    echo "Fuzzing $name for ${seconds} s"
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$name-" "$corpus" "${seeds[@]}"
done
