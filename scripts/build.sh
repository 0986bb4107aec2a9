#!/usr/bin/env bash
# Installs what the build needs, configures build/ and builds the given targets, or the
# program, its tools and the test suites when none is given ("benchmarks" builds the
# benchmarks). ccache is used when it is installed.
#   build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/compiler-launcher.sh
# Optimised, with line tables only (enough for backtraces): full debug information makes
# every compile about a third slower.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DTELVORO_BUILD_BENCH=ON "${launcher[@]}"
if [ $# -gt 0 ]; then
    cmake --build build -j"$(nproc)" --target "$@"
else
    cmake --build build -j"$(nproc)"
fi
