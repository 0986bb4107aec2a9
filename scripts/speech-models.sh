#!/usr/bin/env bash
# Puts the speech model files M_Rom.bin and F_Rom.bin into a folder, made by the model tool
# once per set of inputs: the files are kept in a cache named by the hash of the tool's and
# the features' sources and of the espeak-ng and ICU versions, so a rebuild or another build
# folder copies them instead of training again.
#   speech-models.sh TOOL OUTPUT_FOLDER SOURCE...
set -euo pipefail
tool="$1"
output="$2"
shift 2
versions="$(espeak-ng --version 2>/dev/null || true) $(pkg-config --modversion icu-uc 2>/dev/null || true)"
hash="$( { echo "$versions"; sha256sum "$@" | awk '{print $1}'; } | sha256sum | cut -c1-16)"
cache="${TELVORO_SPEECH_MODEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/telvoro/speech-models}/$hash"
if [ ! -f "$cache/M_Rom.bin" ] || [ ! -f "$cache/F_Rom.bin" ]; then
    work="$cache.part.$$"
    rm -rf "$work"
    mkdir -p "$work"
    "$tool" "$work"
    rm -rf "$cache"
    mv "$work" "$cache"
fi
mkdir -p "$output"
cp "$cache/M_Rom.bin" "$cache/F_Rom.bin" "$output/"
