#!/usr/bin/env bash
# Runs a 32-bit Windows program of the build (the till's, MinGW i686) under wine64 in Wine's WoW64 mode: how
# CTest runs the i686 tests here. wine64 takes that mode by itself where the 32-bit loader (wine32) is absent,
# given Wine's i386 Windows DLLs (tools/fetch-wine-i386-dlls.sh) and a kernel that runs 32-bit code
# (tools/kernel-runs-32bit.c). Options as tools/wine64-run.sh's, which does the rest.
#   wow64-run.sh [--null-display] PROGRAM.exe [ARGUMENTS...]
# FISCAL_WINE_I386_DLLS: the folder holding i386-windows/ (default ~/.cache/fiscal-driver-wine-i386);
# FISCAL_WOW64_PREFIX: the prefix (default: prefix in that folder), which may serve no other Wine.
set -uo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}
dlls=${FISCAL_WINE_I386_DLLS:-$cache/fiscal-driver-wine-i386}
if [ ! -f "$dlls/i386-windows/kernel32.dll" ]; then
  echo "wow64-run.sh: no Wine i386 DLLs in $dlls (tools/fetch-wine-i386-dlls.sh $dlls fetches them)" >&2
  exit 1
fi
# Set before the prefix is made: a prefix made without them never runs a 32-bit program.
export WINEDLLPATH=$dlls
unset WINEARCH
export FISCAL_WINEPREFIX=${FISCAL_WOW64_PREFIX:-$dlls/prefix}
runner=$(dirname "$0")/wine64-run.sh
prefix=$FISCAL_WINEPREFIX variant=()
if [ "${1:-}" = "--null-display" ]; then
  prefix=$prefix-null-display variant=(--null-display)
fi
if [ ! -f "$prefix/.fiscal-wow64-checked" ]; then
  # Without its DLLs or the kernel's 32-bit support a 32-bit program prints nothing and exits 0, as if it
  # had passed: so once per prefix, a 32-bit program of Wine's must be heard from first.
  said=$("$runner" "${variant[@]}" 'C:\windows\syswow64\cmd.exe' /c echo 32-bit 2>&1 | tr -d '\r')
  if ! grep -qx 32-bit <<<"$said"; then
    echo "wow64-run.sh: Wine runs no 32-bit program in $prefix (its 32-bit cmd.exe said: $said);" \
      "a prefix made before WINEDLLPATH pointed at the DLLs never does, and the kernel may not run 32-bit code" \
      "(tools/kernel-runs-32bit.c tells)" >&2
    exit 1
  fi
  touch "$prefix/.fiscal-wow64-checked"
fi
exec "$runner" "$@"
