#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), runs
# each once over its seeds and former crashes, then fuzzes each for a while over a copy of its seeds kept in the
# build directory (what it finds stays there, never in the repository). Fails on any crash, leak, hang or broken
# invariant.
#
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET [SEED]]     (default 60: about 8 to 10 minutes with the build)
# A SEED makes libFuzzer's mutations start alike; how far a run gets still depends on the machine's speed, so what
# one run found goes into fuzz/regressions/<target>/ once mended. Without one each run searches anew.
set -uo pipefail

seconds=${1:-60}
seed=${2:-}
if ! [[ $seconds =~ ^[1-9][0-9]*$ && $seed =~ ^[0-9]*$ ]]; then
  echo "usage: $0 [SECONDS_PER_TARGET [SEED]]" >&2
  exit 2
fi
seed_option=()
[[ -n $seed ]] && seed_option=(-seed="$seed")

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
mapfile -t targets < <(grep -v -e '^#' -e '^$' "$root/fuzz/targets.txt")  # the fuzz targets, listed once

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFISCAL_FUZZ=ON \
  -DFISCAL_TESTS=OFF -DFISCAL_BENCHMARKS=OFF -DFISCAL_WERROR=ON >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target fuzz_targets || exit 1

# Every status write is flushed to disk: scratch files go to memory when the machine has a tmpfs. A crashing
# target leaves its scratch directory behind, so they all live in one folder that goes at the end.
scratch_root=/dev/shm
[[ -d $scratch_root && -w $scratch_root ]] || scratch_root=${TMPDIR:-/tmp}
TMPDIR=$(mktemp -d "$scratch_root/fiscal-fuzz.XXXXXX") || exit 1
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1

# The files of a folder, none when it is missing or empty.
files_in() {
  local folder=$1
  [[ -d $folder ]] && find "$folder" -maxdepth 1 -type f | sort
}

# A value of libFuzzer's final statistics in the log.
final_stat() {
  sed -n "s/^stat::$1: *//p" "$2" | tail -n 1
}

# Runs the seeds and former crashes once, then fuzzes; prints one summary line and returns non-zero on a finding.
fuzz_target() {
  local target=$1
  local program=$build/bin/fuzz_$target
  local corpus=$build/fuzz-corpus/$target
  local findings=$build/fuzz-findings/$target
  local log=$build/fuzz-logs/$target.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local started=$findings/.started  # what is newer than this was found by this run
  touch "$started"

  local inputs=()
  mapfile -t inputs < <(files_in "$root/fuzz/corpus/$target"; files_in "$root/fuzz/regressions/$target")
  if ! "$program" -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1; then
    printf '%-13s FAILED on its seeds or former crashes (%d inputs); see %s\n' "$target" "${#inputs[@]}" "$log"
    return 1
  fi

  cp -n "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null
  local dictionary=()
  # The target's words as the build writes them: its own .dict with what the build adds (fuzz/CMakeLists.txt).
  [[ -f $build/fuzz/dictionaries/$target.dict ]] && dictionary=(-dict="$build/fuzz/dictionaries/$target.dict")
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${seed_option[@]}" \
    -artifact_prefix="$findings/" "${dictionary[@]}" "$corpus" >"$log" 2>&1
  local status=$?

  local runs rate coverage features found
  runs=$(final_stat number_of_executed_units "$log")
  rate=$(final_stat average_exec_per_sec "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  found=$(find "$findings" -maxdepth 1 -type f -newer "$started" ! -name .started -printf '%f ')
  printf '%-13s runs %-9s exec/s %-6s cov %-5s ft %-6s corpus %-5s ' "$target" "${runs:-?}" "${rate:-?}" \
    "${coverage:-?}" "${features:-?}" "$(find "$corpus" -type f | wc -l)"
  if [[ $status -ne 0 || -n $found ]]; then
    echo "FOUND: ${found:-exit status $status} (in $findings; log $log)"
    grep -m 3 -E '^\*\*\* invariant broken|^==[0-9]+==ERROR|runtime error|ALARM|out-of-memory' "$log" | sed 's/^/    /'
    return 1
  fi
  echo "nothing found"
}

failed=0
for target in "${targets[@]}"; do
  fuzz_target "$target" || failed=1
done
exit $failed
