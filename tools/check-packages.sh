#!/usr/bin/env bash
# The packages that cpack made in a build directory hold what a till needs, where it needs it, and never make a
# till print on the virtual printer.
# Linux (each .deb, each .tar.gz and `cmake --install` of each component): the driver package holds the driver
# and fiscal-printer and no printer library, so alone they do not start (the loader's exit code 127, no file
# written); the virtual printer package keeps its library in a folder that neither the system's loader nor the
# driver's RUNPATH searches, so the driver prints on it only with that folder on LD_LIBRARY_PATH; its
# fiscal-job-check checks the sample. The driver package carries the tmpfiles.d entry of the folder where runs and
# probes take turns (lib/tmpfiles.d/fiscal-driver.conf; its .deb's postinst makes the folder at once). Each .deb carries
# the manual pages of its programs and passes lintian without errors and without a program lacking its manual page.
# Windows: fiscal-driver.exe, fiscal-printer.exe and the scheduled task's fiscal-printer-textfile.cmd at the top, the
# virtual printer's DLL and the tools only in virtual-printer/ (the MSI: tools/check-msi.sh).
# Each package carries the documentation as the source tree has it: README.md and ARCHITECTURE.md with doc/ beside them.
#   tools/check-packages.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-packages.sh BUILD_DIR}
shopt -s nullglob
zips=("$build"/fiscal-driver-*.zip)
# The documents of the source tree, by their path under a package's documentation folder.
documents=(README.md ARCHITECTURE.md)
for document in "$(dirname "$0")"/../doc/*.md; do documents+=("doc/${document##*/}"); done
[ ${#documents[@]} -gt 1 ] || { echo "no documents in doc/ beside $0"; exit 1; }

if [ ${#zips[@]} -gt 0 ]; then
  listing=$(unzip -Z1 "${zips[0]}" | sed 's|^[^/]*/||')
  for program in fiscal-driver.exe fiscal-printer.exe fiscal-printer-textfile.cmd; do
    grep -qx "$program" <<<"$listing" || { echo "${zips[0]}: no $program at the top"; exit 1; }
  done
  grep -qx 'virtual-printer/ThermalServiceLibrary.dll' <<<"$listing" || { echo "${zips[0]}: no virtual printer"; exit 1; }
  for tool in virtual-printer fiscal-job-check; do
    grep -qx "virtual-printer/$tool.exe" <<<"$listing" || { echo "${zips[0]}: no $tool.exe"; exit 1; }
  done
  if grep -qx 'ThermalServiceLibrary.dll' <<<"$listing"; then echo "${zips[0]}: a printer DLL beside the driver"; exit 1; fi
  for document in "${documents[@]}"; do
    grep -qx "doc/$document" <<<"$listing" || { echo "${zips[0]}: no doc/$document"; exit 1; }
  done
  echo "${zips[0]}: as promised"
  exit 0
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
driver_deb=("$build"/fiscal-driver_"$version"_*.deb)
printer_deb=("$build"/fiscal-driver-virtual-printer_"$version"_*.deb)
driver_tgz=$build/fiscal-driver-$version-Linux.tar.gz
printer_tgz=$build/fiscal-driver-virtual-printer-$version-Linux.tar.gz
for package in "${driver_deb[@]:-no driver .deb}" "${printer_deb[@]:-no virtual printer .deb}" "$driver_tgz" "$printer_tgz"; do
  [ -f "$package" ] || { echo "$build: $package missing"; exit 1; }
done

script=$PWD/examples/virtual-printer.script
sample=$PWD/examples/PARAGON.INI
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

# The folders where the system's loader finds libraries by itself.
loader_folders() {
  echo /lib /usr/lib /lib64 /usr/lib64 /usr/local/lib
  gcc -print-multiarch 2>/dev/null | sed 's|.*|/lib/& /usr/lib/&|'
  cat /etc/ld.so.conf /etc/ld.so.conf.d/*.conf 2>/dev/null | grep -v -e '^#' -e '^include' || true
}

# Runs the installed driver of root on the sample in a scratch directory; prints the exit code and STATUS.INI.
run_driver() {
  local root=$1 work
  work=$(mktemp -d -p "$scratch")
  cp "$sample" "$work/"
  shift
  set +e
  (cd "$work" && env -u LD_LIBRARY_PATH THERMAL_SIM_SCRIPT="$script" "$@" "$root/bin/fiscal-driver" 1 2>/dev/null)
  echo "exit $?"
  set -e
  [ -f "$work/STATUS.INI" ] && cat "$work/STATUS.INI"
  return 0
}

# Checks one installed pair: the driver's tree alone, then with the virtual printer's unpacked over it.
# prefix is where the tree stands once installed (/usr for the .deb), to hold it against the loader's folders.
check_pair() {
  local name=$1 root=$2 printer_root=$3 prefix=$4
  [ -x "$root/bin/fiscal-driver" ] && [ -x "$root/bin/fiscal-printer" ] || fail "$name: no bin/fiscal-driver or bin/fiscal-printer"
  grep -qx 'd /run/lock/fiscal-driver 1777 root root -' "$root/lib/tmpfiles.d/fiscal-driver.conf" 2>/dev/null ||
    fail "$name: no tmpfiles.d entry for the folder of the printers' turns"
  local document
  for document in "${documents[@]}"; do
    [ -f "$root/share/doc/fiscal-driver/$document" ] || fail "$name: no $document in the driver package"
    [ -f "$printer_root/share/doc/fiscal-driver-virtual-printer/$document" ] ||
      fail "$name: no $document in the virtual printer package"
  done
  local libraries
  libraries=$(find "$root" -name '*ThermalServiceLibrary*')
  [ -z "$libraries" ] || fail "$name: the driver package holds a printer library: $libraries"
  local alone
  alone=$(run_driver "$root")
  [ "$alone" = "exit 127" ] || fail "$name: the driver without a printer library: $alone (expected exit 127 and no STATUS.INI)"
  local code=0
  "$root/bin/fiscal-printer" --help >/dev/null 2>&1 || code=$?
  [ $code -eq 127 ] || fail "$name: fiscal-printer without a printer library: exit $code (expected 127)"

  local library=lib/fiscal-driver/virtual-printer/libThermalServiceLibrary.so
  [ -f "$printer_root/$library" ] || fail "$name: no $library in the virtual printer package"
  [ "$(find "$printer_root" -name '*ThermalServiceLibrary*' | wc -l)" -eq 1 ] || fail "$name: more than one printer library"
  for folder in $(loader_folders) "$prefix/lib"; do
    [ "$prefix/$(dirname "$library")" != "$folder" ] || fail "$name: the virtual printer's library is in $folder"
  done
  [ -x "$printer_root/bin/virtual-printer" ] && [ -x "$printer_root/bin/fiscal-job-check" ] || fail "$name: tools missing"

  cp -a "$printer_root/." "$root/"
  local together
  together=$(run_driver "$root")
  [ "$together" = "exit 127" ] || fail "$name: the driver found the virtual printer by itself: $together"
  together=$(run_driver "$root" LD_LIBRARY_PATH="$root/$(dirname "$library")")
  grep -q $'^ERROR=0\r$' <<<"$together" || fail "$name: the driver did not print the sample on the virtual printer: $together"

  # The sample's amounts carry zeros that the driver drops: warnings only, exit code 1.
  local checked code
  set +e
  checked=$(cd "$(dirname "$sample")" && "$root/bin/fiscal-job-check" PARAGON.INI)
  code=$?
  set -e
  [ $code -eq 1 ] && grep -q '^Receipt identifier: 000123$' <<<"$checked" ||
    fail "$name: the installed fiscal-job-check did not check the sample (exit $code)"
  echo "$name: as promised"
}

mkdir -p "$scratch/deb-driver" "$scratch/deb-printer" "$scratch/tgz-driver" "$scratch/tgz-printer"
dpkg-deb -x "${driver_deb[0]}" "$scratch/deb-driver"
dpkg-deb -x "${printer_deb[0]}" "$scratch/deb-printer"
check_pair "${driver_deb[0]##*/}, ${printer_deb[0]##*/}" "$scratch/deb-driver/usr" "$scratch/deb-printer/usr" /usr
tar -xzf "$driver_tgz" -C "$scratch/tgz-driver" --strip-components=1
tar -xzf "$printer_tgz" -C "$scratch/tgz-printer" --strip-components=1
check_pair "${driver_tgz##*/}, ${printer_tgz##*/}" "$scratch/tgz-driver" "$scratch/tgz-printer" /opt/fiscal-driver
cmake --install "$build" --component driver --prefix "$scratch/install-driver" >/dev/null
cmake --install "$build" --component virtual_printer --prefix "$scratch/install-printer" >/dev/null
check_pair "cmake --install (components driver, virtual_printer)" "$scratch/install-driver" "$scratch/install-printer" \
  /usr/local

declare -A manual_pages=([${driver_deb[0]}]="fiscal-driver fiscal-printer"
  [${printer_deb[0]}]="fiscal-job-check virtual-printer")
for deb in "${driver_deb[0]}" "${printer_deb[0]}"; do
  listing=$(dpkg-deb -c "$deb")
  for file in copyright changelog.gz; do
    grep -q "/usr/share/doc/$(dpkg-deb -f "$deb" Package)/$file\$" <<<"$listing" || fail "$deb: no $file"
  done
  for program in ${manual_pages[$deb]}; do
    grep -q " \./usr/share/man/man1/$program\.1\.gz\$" <<<"$listing" || fail "$deb: no manual page of $program"
  done
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
  if grep -qx './triggers' <<<"$control"; then fail "$deb: runs a trigger (ldconfig)"; fi
  if [ "$deb" = "${driver_deb[0]}" ]; then
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst | grep -q 'systemd-tmpfiles --create fiscal-driver.conf' ||
      fail "$deb: its postinst does not make the folder of the printers' turns"
  fi
  echo "== lintian ${deb##*/}"
  code=0
  findings=$(lintian --fail-on error "$deb") || code=$?
  [ -z "$findings" ] || echo "$findings"
  [ $code -eq 0 ] || fail "$deb: lintian found errors"
  if grep -q 'no-manual-page' <<<"$findings"; then fail "$deb: a program without its manual page"; fi
done
