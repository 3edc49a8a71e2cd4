#!/usr/bin/env bash
# Runs a 64-bit Windows program of the build under wine64: how CTest runs the Windows tests here.
# A prefix of the project's own (created on first use) keeps the user's Wine settings out of it.
set -uo pipefail
export WINEPREFIX=${FISCAL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/fiscal-driver-wine64}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$WINEPREFIX")"
exec /usr/lib/wine/wine64 "$@"
