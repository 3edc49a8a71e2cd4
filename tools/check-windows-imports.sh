#!/usr/bin/env bash
# The Windows program as a till needs it: a GUI-subsystem program that imports from
# ThermalServiceLibrary.dll exactly the library's sixteen entry points, by name, and nothing else.
#   tools/check-windows-imports.sh build-win32/bin/fiscal-driver.exe
set -euo pipefail
program=${1:?usage: check-windows-imports.sh path/to/fiscal-driver.exe}
headers=$(objdump -p "$program")

grep -q $'^Subsystem\t*00000002\t(Windows GUI)' <<<"$headers" || { echo "$program is not a GUI-subsystem program"; exit 1; }
libraries=$(grep -c 'DLL Name: ThermalServiceLibrary.dll' <<<"$headers" || true)
[ "$libraries" = 1 ] || { echo "$program imports ThermalServiceLibrary.dll $libraries times"; exit 1; }

imported=$(sed -n '/DLL Name: ThermalServiceLibrary.dll/,/^$/p' <<<"$headers" | awk 'NR > 2 && NF >= 3 { print $3 }' | sort)
expected=$(sort "$(dirname "$0")/library-entry-points.txt")  # the sixteen names of the printer library
if [ "$imported" != "$expected" ]; then
  echo "$program imports from ThermalServiceLibrary.dll:"
  diff <(echo "$expected") <(echo "$imported") || true
  exit 1
fi
echo "$program: Windows GUI program importing the sixteen entry points of ThermalServiceLibrary.dll"
