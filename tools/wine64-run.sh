#!/usr/bin/env bash
# Runs a 64-bit Windows program of the build under wine64: how CTest runs the Windows tests here.
# A prefix of the project's own (created on first use) keeps the user's Wine settings out of it.
#   wine64-run.sh [--null-display] PROGRAM.exe [ARGUMENTS...]
# --null-display: a prefix whose display driver makes windows without a screen, so that the tests of
# the program's hidden window have a window to look at. There a message box waits for a click, so the
# end-to-end tests, where the driver may show one, run in the plain prefix, where it returns at once.
set -uo pipefail
prefix=${FISCAL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/fiscal-driver-wine64}
if [ "${1:-}" = "--null-display" ]; then
  shift
  prefix=$prefix-null-display
fi
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$WINEPREFIX")"
if [[ $WINEPREFIX == *-null-display && ! -f $WINEPREFIX/.null-display ]]; then
  # Set once, before any program of the prefix runs; parallel tests wait for the first to finish it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.null-display" ]; then
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    # A crash must end the test, not wait for a click on Wine's crash dialog.
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.null-display"
  fi
  exec 9>&-
fi
exec /usr/lib/wine/wine64 "$@"
