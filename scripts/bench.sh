#!/usr/bin/env bash
# Builds the benchmarks in a Release build (build-bench), runs each with
# repetitions and writes the medians to docs/performance.md (raw JSON stays
# in build-bench/bench-results/).
# Usage: scripts/bench.sh [REPETITIONS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${1:-5}
jobs=$(nproc)
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHD_BUILD_BENCH=ON -DHD_BUILD_TESTS=OFF -DHD_CHECK_HEADERS=OFF >/dev/null
cmake --build build-bench -j "$jobs"

out=build-bench/bench-results
rm -rf "$out"
mkdir -p "$out"
# The window's pictures come from the off-screen renderer; no display is used.
unset DISPLAY
for src in bench/bench_*.cpp; do
  name=$(basename "$src" .cpp)
  echo "== $name"
  "build-bench/bench/$name" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$name.json" --benchmark_out_format=json
done
python3 scripts/bench_report.py "$out" docs/performance.md
echo "wrote docs/performance.md"
# The reel fight's table of simulated players, with the catch zone it chose.
build-bench/bench/fight_table --out docs/fight-table.md >/dev/null
echo "wrote docs/fight-table.md"
