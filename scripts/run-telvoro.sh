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
build/tools/demo-setup/telvoro-demo-setup "$@"
build/app/telvoro "$@"
