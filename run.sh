#!/usr/bin/env bash
# Builds Korvanta and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target korvanta -j "$(nproc)"
exec build/korvanta "$@"
