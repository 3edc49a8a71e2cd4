#!/usr/bin/env bash
# Runs a 64-bit Windows program of the build under wine64: how CTest runs the Windows tests here.
# A prefix of the project's own keeps the user's Wine settings out of it.
#   wine64-run.sh [--null-display] PROGRAM.exe [ARGUMENTS...]
# --null-display: a prefix whose display driver makes windows without a screen, so that the tests of
# the program's hidden window have a window to look at. There a message box waits for a click, so the
# end-to-end tests, where the driver may show one, run in the plain prefix, where it returns at once.
# FISCAL_WINEPREFIX names the prefix (tools/wow64-run.sh names its own).
set -uo pipefail
prefix=${FISCAL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/fiscal-driver-wine64}
overrides=mscoree,mshtml=
if [ "${1:-}" = "--null-display" ]; then
  shift
  prefix=$prefix-null-display
else
  # Without a display each program that wants a window starts Wine's desktop process, which fails after a
  # wait; two started together can hang each other and the tests with them. So none is started here.
  overrides=mscoree,mshtml,explorer.exe=
fi
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-$overrides}
if [ ! -f "$WINEPREFIX/.fiscal-prefix-made" ]; then
  # Made whole once, before any program of the prefix runs: a program started on a half-made prefix
  # fails ("could not load kernel32.dll"), and parallel tests would all start one. They wait here
  # for the first to finish it.
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.fiscal-prefix-made" ]; then
    echo "wine64-run.sh: making the Wine prefix $WINEPREFIX" >&2
    /usr/lib/wine/wine64 wineboot --update >/dev/null 2>&1 ||
      { echo "wine64-run.sh: wineboot failed to make $WINEPREFIX" >&2; exit 1; }
    if [[ $WINEPREFIX == *-null-display ]]; then
      /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      # A crash must end the test, not wait for a click on Wine's crash dialog.
      /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    fi
    # Whatever wineboot left running finishes before the prefix counts as made.
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.fiscal-prefix-made"
  fi
  exec 9>&-
fi
# Once in a few thousand starts on a busy machine, Wine fails to start a program: its starter says
# "ShellExecuteEx failed: Internal error." (seen after 120 ms), or it ends with a failure code sooner than it can
# start any program (the quickest test here takes 70 ms; seen: 10 ms, no output). None of the program ran, so it is
# started again, up to three times, and that is said on standard error; a program that ran gets its own exit code
# and its standard error (passed on when it ends) back.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
  started=$(date +%s%N)
  /usr/lib/wine/wine64 "$@" 2>"$errors"
  code=$?
  took_ms=$((($(date +%s%N) - started) / 1000000))
  never_ran=false
  if [ $code -ne 0 ] && { [ $took_ms -lt 40 ] || grep -q '^ShellExecuteEx failed' "$errors"; }; then
    never_ran=true
  fi
  if ! $never_ran || [ $attempt -eq 3 ]; then
    cat "$errors" >&2
    exit $code
  fi
  echo "wine64-run.sh: Wine did not start $1 (exit code $code after $took_ms ms;" \
    "it said: $(tr -d '\r' <"$errors" | tr '\n' ' ')); starting it again" >&2
done
