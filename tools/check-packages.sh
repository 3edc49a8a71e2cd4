#!/usr/bin/env bash
# The packages that cpack made in a build directory hold what a till needs, where it needs it:
# Linux: bin/fiscal-driver finding lib/libThermalServiceLibrary.so (the virtual printer) through its RUNPATH,
# and bin/fiscal-job-check checking the sample;
# Windows: fiscal-driver.exe and fiscal-printer.exe at the top, the virtual printer's DLL and its tools only in
# virtual-printer/.
#   tools/check-packages.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-packages.sh BUILD_DIR}
shopt -s nullglob
zips=("$build"/fiscal-driver-*.zip)
tars=("$build"/fiscal-driver-*.tar.gz)
debs=("$build"/fiscal-driver_*.deb)

if [ ${#zips[@]} -gt 0 ]; then
  listing=$(unzip -Z1 "${zips[0]}" | sed 's|^[^/]*/||')
  for program in fiscal-driver fiscal-printer; do
    grep -qx "$program.exe" <<<"$listing" || { echo "${zips[0]}: no $program.exe at the top"; exit 1; }
  done
  grep -qx 'virtual-printer/ThermalServiceLibrary.dll' <<<"$listing" || { echo "${zips[0]}: no virtual printer"; exit 1; }
  for tool in virtual-printer fiscal-job-check; do
    grep -qx "virtual-printer/$tool.exe" <<<"$listing" || { echo "${zips[0]}: no $tool.exe"; exit 1; }
  done
  if grep -qx 'ThermalServiceLibrary.dll' <<<"$listing"; then echo "${zips[0]}: a printer DLL beside the driver"; exit 1; fi
  echo "${zips[0]}: as promised"
  exit 0
fi

[ ${#tars[@]} -gt 0 ] && [ ${#debs[@]} -gt 0 ] || { echo "$build: no .tar.gz and .deb"; exit 1; }
script=$PWD/examples/virtual-printer.script
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "${debs[0]}" "$unpacked/deb"
mkdir "$unpacked/tgz" && tar -xzf "${tars[0]}" -C "$unpacked/tgz" --strip-components=1
for root in "$unpacked/deb/usr" "$unpacked/tgz"; do
  [ -x "$root/bin/fiscal-driver" ] && [ -f "$root/lib/libThermalServiceLibrary.so" ] || { echo "$root: files missing"; exit 1; }
  work=$(mktemp -d -p "$unpacked")
  cp examples/PARAGON.INI "$work/"
  (cd "$work" && env -u LD_LIBRARY_PATH THERMAL_SIM_SCRIPT="$script" "$root/bin/fiscal-driver" 1)
  grep -q '^ERROR=0' "$work/STATUS.INI" || { echo "$root: the installed driver did not print the sample"; exit 1; }
  # The sample's amounts carry zeros that the driver drops: warnings only, exit code 1.
  set +e
  checked=$(cd "$work" && "$root/bin/fiscal-job-check" PARAGON.INI)
  code=$?
  set -e
  [ $code -eq 1 ] && grep -q '^Receipt identifier: 000123$' <<<"$checked" ||
    { echo "$root: the installed fiscal-job-check did not check the sample (exit $code)"; exit 1; }
done
echo "${debs[0]}, ${tars[0]}: as promised"
