#!/usr/bin/env bash
# Builds Korvanta with every test program and runs all tests (no display
# needed: the tests use Qt's offscreen platform, and the real-drag test starts
# its own X server with xvfb-run). Then a second build with the
# address and undefined-behaviour sanitizers runs the tests of the layers
# below the pages and of the job builders (ctest label "sanitized").
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)"
scripts/check-format.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_WERROR=ON -DKRV_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$(nproc)" --target krv_sanitized_tests
# Any report, leaks included, fails its test.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" -L sanitized "$@"
