#!/usr/bin/env bash
# Installs, builds and starts telvoro on its embedded defaults.
# Extra arguments go to telvoro (for example: --home DIR, or d for step messages).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/app/telvoro "$@"
