#!/usr/bin/env bash
# Fetches Wine's i386 Windows DLLs, which wine64 needs to run 32-bit Windows programs in its WoW64 mode
# (tools/wow64-run.sh), into DEST/i386-windows. Debian ships them only in libwine:i386: this downloads exactly the
# installed libwine's version of it through a package list of its own, so that no architecture is added to dpkg
# and nothing is installed, and unpacks only that folder. Does nothing when DEST already holds that version.
# DEST/x86_64-unix links to the installed Wine's Unix libraries: a DLL found in DEST/i386-windows finds the Unix
# half it calls beside it (crypt32.dll, which msiexec loads, fails to start without its crypt32.so).
#   tools/fetch-wine-i386-dlls.sh DEST
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/fetch-wine-i386-dlls.sh DEST" >&2; exit 2; }
dest=$1
version=$(dpkg-query -W -f='${Version}' libwine:amd64 2>/dev/null) ||
  { echo "fetch-wine-i386-dlls.sh: libwine is not installed (tools/install-build-deps.sh --ci installs wine64)" >&2; exit 1; }
unix=$(dpkg-query -L libwine:amd64 | grep '/x86_64-unix/ntdll\.so$' || true)
[ -n "$unix" ] || { echo "fetch-wine-i386-dlls.sh: libwine:amd64 holds no x86_64-unix/ntdll.so" >&2; exit 1; }
unix=${unix%%$'\n'*}
mkdir -p "$dest"
ln -sfn "$(dirname "$unix")" "$dest/x86_64-unix"
if [ "$(cat "$dest/version" 2>/dev/null)" = "$version" ]; then
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wine-i386.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/archives/partial" "$work/cache"
apt=(-o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o Dir::Cache::Archives="$work/archives"
  -o APT::Architectures::=i386 -o APT::Sandbox::User=root -o Debug::NoLocking=1)
apt-get "${apt[@]}" -qq update
(cd "$work" && apt-get "${apt[@]}" -qq download "libwine:i386=$version")
mkdir -p "$work/unpacked"
dpkg-deb --fsys-tarfile "$work"/libwine_*_i386.deb |
  tar -x -C "$work/unpacked" ./usr/lib/i386-linux-gnu/wine/i386-windows/
[ -f "$work/unpacked/usr/lib/i386-linux-gnu/wine/i386-windows/kernel32.dll" ] ||
  { echo "fetch-wine-i386-dlls.sh: libwine:i386 $version holds no i386-windows/kernel32.dll" >&2; exit 1; }
rm -rf "$dest/i386-windows" "$dest/version"
mkdir -p "$dest"
mv "$work/unpacked/usr/lib/i386-linux-gnu/wine/i386-windows" "$dest/"
echo "$version" >"$dest/version"
echo "fetch-wine-i386-dlls.sh: Wine's i386 Windows DLLs $version in $dest/i386-windows"
