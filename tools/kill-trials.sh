#!/usr/bin/env bash
# Kills the driver at random moments of a receipt, in both command sets, as many times as asked (300 by default),
# resolves each receipt as the host guide says, and checks that STATUS.INI is whole and tells the host no more than
# the printer did, before and after resolve; prints the outcomes by where the kill landed.
#   tools/kill-trials.sh [--wire-time] [TRIALS [SEED]]    (after the README's build command)
# --wire-time: each command takes its time on the wire at 9600 baud (a receipt of 20 lines), so that kills land
# inside commands, as at a till.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--wire-time" ]; then
  export FISCAL_KILL_WIRE_TIME=1
  shift
fi
export FISCAL_KILL_TRIALS=${1:-300}
if [ -n "${2:-}" ]; then export FISCAL_KILL_SEED=$2; fi
"$here/build/bin/e2e_tests" --gtest_filter='KillTrialTest.*'
