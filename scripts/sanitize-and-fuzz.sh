#!/usr/bin/env bash
# Builds the suites of the parts that read outside input (a suite's SANITIZED tests) once more
# with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs them there, so
# that a memory error, a leak or undefined behaviour fails the test that caused it; then runs
# each libFuzzer target of the library for a bounded time (scripts/fuzz.sh). Fails when any
# test or target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/compiler-launcher.sh
# The optimisation meant for debugging and line tables only: the sanitizer build is for finding
# faults, and compiles markedly faster so (-Og a fifth faster than -O1 under the sanitizers).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
    -DTELVORO_SANITIZE=ON -DTELVORO_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build build-asan -j"$(nproc)"
# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 takes a thread's dynamic TLS block
# whose address is 16 bytes past a page boundary for the block of a glibc older than 2.25, reads
# its start and size from the 16 bytes before it (heap data here) and so gives the leak check
# a made-up range to scan: the check then dies with "Tracer caught signal 11". Which block lands
# there depends on the order of allocations (the 16-byte block of libgnutls, which the printer
# plugin loads through libcups, on a fresh Debian 12). Without the interception, dynamic TLS is
# not scanned for pointers; static TLS and stacks still are.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
ctest --test-dir build-asan -j"$(nproc)" --output-on-failure --timeout 1500

bash scripts/fuzz.sh
