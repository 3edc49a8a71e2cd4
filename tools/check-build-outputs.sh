#!/usr/bin/env bash
# The build outputs that outside tooling relies on: the driver is bound to the printer library by
# name at load time, through RUNPATH (never RPATH), so LD_LIBRARY_PATH can plug in another library.
set -euo pipefail
driver=${1:?usage: check-build-outputs.sh build/bin/fiscal-driver build/lib/libThermalServiceLibrary.so}
library=${2:?usage: check-build-outputs.sh build/bin/fiscal-driver build/lib/libThermalServiceLibrary.so}

dynamic=$(readelf -d "$driver")
grep -q 'NEEDED.*\[libThermalServiceLibrary\.so\]' <<<"$dynamic" || { echo "driver does not need libThermalServiceLibrary.so"; exit 1; }
grep -q 'RUNPATH.*\[\$ORIGIN/\.\./lib\]' <<<"$dynamic" || { echo "driver has no RUNPATH \$ORIGIN/../lib"; exit 1; }
if grep -q '(RPATH)' <<<"$dynamic"; then echo "driver has an RPATH"; exit 1; fi
grep -q 'SONAME.*\[libThermalServiceLibrary\.so\]' <<<"$(readelf -d "$library")" || { echo "library soname is not libThermalServiceLibrary.so"; exit 1; }
exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }' | sort)
expected=$(grep -v -e "^#" -e "^$" "$(dirname "$0")/library-entry-points.txt" | sort)  # the printer library's names
if [ "$exported" != "$expected" ]; then
  echo "library exports other than the sixteen entry points:"
  diff <(echo "$expected") <(echo "$exported") || true
  exit 1
fi
echo "build outputs as promised: $driver -> $library"
