#!/usr/bin/env bash
# Runs the driver once, as a point-of-sale host would, on the bundled virtual printer: a scratch working
# directory with the sample job file, logging switched on, and a printer that remembers its port in a
# scratch state folder; then shows what the host reads and what the printer printed.
set -euo pipefail
driver=${1:?usage: demo.sh path/to/fiscal-driver path/to/PARAGON.INI path/to/virtual-printer}
job=${2:?usage: demo.sh path/to/fiscal-driver path/to/PARAGON.INI path/to/virtual-printer}
tool=${3:?usage: demo.sh path/to/fiscal-driver path/to/PARAGON.INI path/to/virtual-printer}

work=$(mktemp -d "${TMPDIR:-/tmp}/fiscal-demo-XXXXXX")
cp "$job" "$work/PARAGON.INI"
mkdir "$work/PARAGONY"
export THERMAL_SIM_STATE="$work/printer-state"
unset THERMAL_SIM_SCRIPT THERMAL_SIM_PAPER

# Windows-1250 files shown as UTF-8 (descriptions sent in Mazovia code show as other letters).
show() { iconv -c -f CP1250 -t UTF-8 "$1" | sed 's/\r$//'; }

(cd "$work" && THERMAL_SIM_JOURNAL="$work/printer-calls.txt" "$driver" 1)

echo "== working directory: $work"
echo "== STATUS.INI"
show "$work/STATUS.INI"
for log in "$work"/PARAGONY/LOG/*.log; do
  echo "== run log $(basename "$log")"
  show "$log"
done
echo "== the receipt on the virtual printer's paper roll (virtual-printer roll --last)"
"$tool" roll --last
echo "== the printer now (virtual-printer status)"
"$tool" status
echo "== printer library calls"
cat "$work/printer-calls.txt"
