#!/usr/bin/env bash
# Builds Korvanta with every test program and runs all tests (no display
# needed: the tests use Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)"
scripts/check-format.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
