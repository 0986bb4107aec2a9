#!/usr/bin/env bash
# Runs one libFuzzer target of build-fuzz/ for FUZZ_SECONDS from its seeds and its corpus, then
# prints what it said (scripts/fuzz.sh runs several at once). Fails when the target finds a
# fault; its input is left in build-fuzz/findings/.
#   fuzz-one.sh build-fuzz/NAME_fuzz
set -uo pipefail
cd "$(dirname "$0")/.."
target="$1"
name="$(basename "$target" _fuzz)"
corpus="build-fuzz/corpus/$name"
log="build-fuzz/logs/$name.log"
mkdir -p "$corpus" build-fuzz/logs build-fuzz/findings
seeds=("fuzz/seeds/$name")
# The speech model reader also starts from the model tool's files of the main build.
if [ "$name" = speech_model ] && [ -d build/tools/speech-models/files ]; then
    seeds+=(build/tools/speech-models/files)
fi
"$target" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1
status=$?
if [ $status -eq 0 ]; then
    echo "Fuzzed $name for ${FUZZ_SECONDS} s: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log")"
else
    cat "$log"
    echo "Fuzzing $name FAILED (exit $status)"
fi
exit $status
