#!/usr/bin/env bash
# Counts the instructions of whole driver runs under callgrind against the scripted virtual printer, with
# the run log on: receipts of 1,000 and 10,000 positions (instructions per position), and one position
# of 50,000 keys (its instructions, and the wall time of a plain run).
#   bench/callgrind.sh [BUILD_DIR]     (default: build; the driver is built there first)
#   FISCAL_DRIVER=path/to/fiscal-driver bench/callgrind.sh    (measures that driver as it is, no build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}

if [ -z "${FISCAL_DRIVER:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then cmake -S "$here" -B "$build" >/dev/null; fi
  cmake --build "$build" -j2 --target fiscal-driver ThermalServiceLibrary >/dev/null
  FISCAL_DRIVER=$build/bin/fiscal-driver
fi
driver=$(cd "$(dirname "$FISCAL_DRIVER")" && pwd)/$(basename "$FISCAL_DRIVER")
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export THERMAL_SIM_SCRIPT=$scratch/printer.script
echo 'rates 22.00 07.00 00.00 03.00 **.** **.** 100.00' >"$THERMAL_SIM_SCRIPT"

# A receipt of N positions shaped as a host writes them (Windows-1250, CR LF), as the benchmark does.
receipt() {
  awk -v n="$1" 'BEGIN {
    split("22 7 0 22 3", vat, " ")
    printf "[HEADER]\r\nCOMMENT 1=Paragon 000777\r\n"
    for (i = 1; i <= n; ++i) {
      printf "[POSITION%06d]\r\nVAT=%s\r\nDESCR=\243\363d\237 ziemniaczana nr %d\r\n", i, vat[i % 5 + 1], i
      printf "PRICE=1.000\r\nQUANT=1\r\nVALUE=1.00\r\nPTU=A\r\nINDEX=%d\r\n", i
    }
    printf "[FOOTER]\r\nTOTAL=%d.00\r\n[DRIVER TEST]\r\nCODE=1\r\n", n
  }'
}

# One position whose five keys the driver reads come last, after notes that fill it to 50,000 keys.
crowded_position() {
  awk 'BEGIN {
    printf "[HEADER]\r\nCOMMENT 1=Paragon 000778\r\n[POSITION000001]\r\n"
    for (i = 1; i <= 49995; ++i) printf "NOTE%05d=x\r\n", i
    printf "VAT=22\r\nDESCR=Bu\263ka\r\nPRICE=1.00\r\nQUANT=1\r\nVALUE=1.00\r\n"
    printf "[FOOTER]\r\nTOTAL=1.00\r\n[DRIVER TEST]\r\nCODE=1\r\n"
  }'
}

# Prepares a fresh working directory with the job file from standard input; prints its path.
workdir() {
  local dir=$scratch/$1
  rm -rf "$dir" && mkdir -p "$dir/PARAGONY"
  cat >"$dir/PARAGON.INI"
  echo "$dir"
}

check_printed() {
  grep -q $'ERROR=0\r' "$1/STATUS.INI" || { echo "the receipt in $1 was not printed:" >&2; cat "$1/STATUS.INI" >&2; exit 1; }
}

# Total instructions of one driver run in the directory.
instructions() {
  local dir=$1
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.out" "$driver" 1 >/dev/null 2>&1)
  check_printed "$dir"
  awk '/^(summary|totals):/ { print $2; exit }' "$dir/callgrind.out"
}

echo "driver: $driver"
declare -A total
for n in 1000 10000; do
  dir=$(receipt "$n" | workdir "r$n")
  total[$n]=$(instructions "$dir")
  printf '%6d positions: %12d instructions, %7d per position\n' "$n" "${total[$n]}" $((total[$n] / n))
done
printf 'each position past the 1,000th: %d instructions\n' $(((total[10000] - total[1000]) / 9000))

dir=$(crowded_position | workdir crowded-plain)
start=$(date +%s%N)
(cd "$dir" && "$driver" 1 >/dev/null 2>&1)
end=$(date +%s%N)
check_printed "$dir"
ms=$(((end - start) / 1000000))
printf 'one position of 50,000 keys: plain run %d.%03d s' $((ms / 1000)) $((ms % 1000))
if [ "$ms" -lt 5000 ]; then
  dir=$(crowded_position | workdir crowded)
  printf ', %d instructions\n' "$(instructions "$dir")"
else
  printf ' (too slow to run under callgrind)\n'
fi
