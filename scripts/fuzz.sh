#!/usr/bin/env bash
# Builds the library's libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each for a bounded time from its seeds
# (FUZZ_SECONDS, 20 by default), as many at once as there are processors. A finding fails the
# run; its input is left in build-fuzz/findings/ to become a unit-test fixture.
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
export FUZZ_SECONDS="$seconds"
# One target a processor at a time: each still gets its whole time.
printf '%s\n' build-fuzz/*_fuzz | xargs -P "$(nproc)" -n 1 bash scripts/fuzz-one.sh
