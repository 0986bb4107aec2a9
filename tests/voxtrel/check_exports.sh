#!/usr/bin/env bash
# Compares the dynamic symbols that a library defines with the functions that
# its public header declares; any difference fails.
set -euo pipefail
library="$1"
header="$2"
actual=$(nm -D --defined-only "$library" | awk '{print $NF}' | sort -u)
expected=$(grep -oE '^VOXTREL_EXPORT[^(]*\b(TV|VS)_[A-Za-z0-9_]+\(' "$header" \
    | grep -oE '(TV|VS)_[A-Za-z0-9_]+' | sort -u)
if [ "$actual" != "$expected" ]; then
    echo "Exported symbols differ from the header:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
echo "$(echo "$actual" | wc -l) exports, all declared in the header"
