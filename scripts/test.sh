#!/usr/bin/env bash
# Installs, builds and runs every test; then builds the suites once more with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-asan/ and runs them there, so that a memory error,
# a leak or undefined behaviour fails the run as well; last, runs each libFuzzer target of
# the library for a bounded time (scripts/fuzz.sh). Fails when any test or target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 600

# Light optimisation and line tables only: the sanitizer build is for finding faults, and
# compiles markedly faster so.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DTELVORO_SANITIZE=ON -DTELVORO_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
webengine_tests='^WebMessage(Page|Area)Test\.'
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure --timeout 900 -E "$webengine_tests"
# The web-message tests run Chromium (Qt WebEngine), which frees some of its objects as
# another type than it made them and keeps font caches at exit: those two findings are
# turned off for these tests only.
ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0" \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-webengine.supp" \
    ctest --test-dir build-asan -j"$(nproc)" --output-on-failure --timeout 900 -R "$webengine_tests"

bash scripts/fuzz.sh
