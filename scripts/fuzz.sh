#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) in build-fuzz and runs each for a
# bounded time, all at once, from the seed corpus under fuzz/corpus/<target>/.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 20, all)
# A crash leaves its input in build-fuzz/artifacts/<target>/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
jobs=$(nproc)
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHD_FUZZ=ON \
  -DHD_BUILD_TESTS=OFF -DHD_BUILD_BENCH=OFF -DHD_CHECK_HEADERS=OFF -DHD_WERROR="${HD_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz -j "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  work=build-fuzz/fuzz-run/$t
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  dict=()
  case $t in
    scene | console) dict=(-dict="../../../fuzz/dict/$t.dict") ;;
    prefs_store | settings | version_document) dict=(-dict=../../../fuzz/dict/json.dict) ;;
  esac
  # Inputs long enough to nest thousands deep (the default stops at 4 KB).
  maxlen=()
  case $t in
    scene | prefs_store | settings | version_document) maxlen=(-max_len=262144) ;;
    console) maxlen=(-max_len=65536) ;;
  esac
  # New inputs go to the scratch corpus; the checked-in seeds stay as they are.
  (cd "$work" && exec "../../fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
     "${dict[@]}" "${maxlen[@]}" -artifact_prefix=artifacts/ corpus "../../../fuzz/corpus/$t" >log.txt 2>&1) &
  pids+=($!)
done

status=0
printf '%-18s %10s %12s %8s  %s\n' target "exec/s" executions seconds result
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log=build-fuzz/fuzz-run/$t/log.txt
  result=ok
  wait "${pids[$i]}" || { result="CRASH (see $log and build-fuzz/fuzz-run/$t/artifacts/)"; status=1; }
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  printf '%-18s %10s %12s %8s  %s\n' "$t" "${rate:--}" "${execs:--}" "${secs:--}" "$result"
done
exit $status
