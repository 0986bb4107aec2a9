#!/usr/bin/env bash
# Installs, builds and runs every test (in build/). Fails when any test fails.
# The sanitizer pass and the fuzzing run are scripts/sanitize-and-fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The limit of a test without one of its own; like theirs, it only guards against a hang.
ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 1500
