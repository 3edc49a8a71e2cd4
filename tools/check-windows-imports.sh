#!/usr/bin/env bash
# The Windows programs as a till needs them: the driver a GUI-subsystem program that imports from
# ThermalServiceLibrary.dll exactly the library's sixteen entry points, by name, and nothing else; the printer
# tool (when given) a console program that imports from it none but those names.
#   tools/check-windows-imports.sh build-win32/bin/fiscal-driver.exe [build-win32/bin/fiscal-printer.exe]
set -euo pipefail
driver=${1:?usage: check-windows-imports.sh path/to/fiscal-driver.exe [path/to/fiscal-printer.exe]}
tool=${2:-}
expected=$(grep -v -e "^#" -e "^$" "$(dirname "$0")/library-entry-points.txt" | sort)  # the printer library's names

# The names a program imports from ThermalServiceLibrary.dll, sorted; fails unless it imports from it once.
imports() {
  local headers=$1 program=$2 libraries
  libraries=$(grep -c 'DLL Name: ThermalServiceLibrary.dll' <<<"$headers" || true)
  [ "$libraries" = 1 ] || { echo "$program imports ThermalServiceLibrary.dll $libraries times" >&2; return 1; }
  sed -n '/DLL Name: ThermalServiceLibrary.dll/,/^$/p' <<<"$headers" | awk 'NR > 2 && NF >= 3 { print $3 }' | sort
}

headers=$(objdump -p "$driver")
grep -q $'^Subsystem\t*00000002\t(Windows GUI)' <<<"$headers" || { echo "$driver is not a GUI-subsystem program"; exit 1; }
imported=$(imports "$headers" "$driver")
if [ "$imported" != "$expected" ]; then
  echo "$driver imports from ThermalServiceLibrary.dll:"
  diff <(echo "$expected") <(echo "$imported") || true
  exit 1
fi
echo "$driver: Windows GUI program importing the sixteen entry points of ThermalServiceLibrary.dll"

[ -n "$tool" ] || exit 0
headers=$(objdump -p "$tool")
grep -q $'^Subsystem\t*00000003\t(Windows CUI)' <<<"$headers" || { echo "$tool is not a console program"; exit 1; }
imported=$(imports "$headers" "$tool")
unknown=$(comm -13 <(echo "$expected") <(echo "$imported"))
[ -z "$unknown" ] || { echo "$tool imports from ThermalServiceLibrary.dll names that are not entry points: $unknown"; exit 1; }
echo "$tool: Windows console program importing $(wc -l <<<"$imported") of the sixteen entry points"
