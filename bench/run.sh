#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its own figures.
# Usage: bench/run.sh [name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(ls bench/bench_*.cpp | xargs -n1 basename | sed 's/\.cpp$//' | grep -- "${1:-}" || true)
for t in $targets; do
    cmake --build build --target "$t" -j "$(nproc)" >/dev/null
done
for t in $targets; do
    echo "== $t"
    QT_QPA_PLATFORM=offscreen "build/bench/$t"
done
