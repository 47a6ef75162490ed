#!/usr/bin/env bash
# Sets everything up, builds from scratch and runs every test: once in a
# normal build (and in the browser build, scripts/web.sh --test), once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs the fuzz targets
# for a bounded time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHD_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The browser build from the same sources, played in headless Chromium (the
# libraries it needs are built once and kept in build-web/).
HD_WEB_NATIVE=build scripts/web.sh --test
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHD_SANITIZE=ON -DHD_BUILD_BENCH=OFF \
  -DHD_WERROR=ON -DHD_CHECK_HEADERS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
# Then every input reader under the fuzzer for a short while.
HD_WERROR=ON scripts/fuzz.sh
