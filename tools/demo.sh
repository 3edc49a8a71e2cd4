#!/usr/bin/env bash
# Runs the driver once, as a point-of-sale host would, on the bundled virtual printer:
# a scratch working directory with the sample job file and logging switched on.
set -euo pipefail
driver=${1:?usage: demo.sh path/to/fiscal-driver path/to/PARAGON.INI}
job=${2:?usage: demo.sh path/to/fiscal-driver path/to/PARAGON.INI}
here=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/fiscal-demo-XXXXXX")
cp "$job" "$work/PARAGON.INI"
mkdir "$work/PARAGONY"

# Windows-1250 files shown as UTF-8 (descriptions sent in Mazovia code show as other letters).
show() { iconv -c -f CP1250 -t UTF-8 "$1" | sed 's/\r$//'; }

(cd "$work" && THERMAL_SIM_SCRIPT="$here/examples/virtual-printer.script" \
  THERMAL_SIM_JOURNAL="$work/printer-calls.txt" THERMAL_SIM_PAPER="$work/paper.txt" "$driver" 1)

echo "== working directory: $work"
echo "== STATUS.INI"
show "$work/STATUS.INI"
for log in "$work"/PARAGONY/LOG/*.log; do
  echo "== run log $(basename "$log")"
  show "$log"
done
if [ -f "$work/paper.txt" ]; then
  echo "== printed by the virtual printer"
  cat "$work/paper.txt"
fi
echo "== printer library calls"
cat "$work/printer-calls.txt"
