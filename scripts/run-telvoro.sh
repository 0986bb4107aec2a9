#!/usr/bin/env bash
# Installs, builds and starts telvoro on its embedded defaults, with the SMS provider
# simulator and its demo accounts on this machine for as long as telvoro runs.
# Extra arguments go to telvoro (for example: --home DIR, or d for step messages).
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what this runs: the program, the simulator, the demo set-up, the voice-box tool and
# the library.
bash scripts/build.sh telvoro provider-sim telvoro-demo-setup voicebox-ctl voxtrel
# When the demo ports are taken (a simulator already runs), this one just ends.
build/tools/provider-sim/provider-sim --demo >/dev/null 2>&1 &
simulator=$!
stop_simulator() {
    kill -TERM "$simulator" 2>/dev/null || true
}
trap stop_simulator EXIT
# The demo account, triggered-SMS account and command login, where none is set yet.
# It takes only the home folder of telvoro's arguments.
setup_args=()
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    if [ "${args[i]}" = --home ] && [ $((i + 1)) -lt ${#args[@]} ]; then
        setup_args=(--home "${args[i + 1]}")
    fi
done
build/tools/demo-setup/telvoro-demo-setup "${setup_args[@]}"
build/app/telvoro "$@"
