#!/usr/bin/env bash
# Kills the driver at random moments of a receipt, as many times as asked (300 by default), and checks
# after each kill that STATUS.INI is whole and tells the host no more than the printer did.
#   tools/kill-trials.sh [TRIALS [SEED]]    (after the README's build command)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export FISCAL_KILL_TRIALS=${1:-300}
if [ -n "${2:-}" ]; then export FISCAL_KILL_SEED=$2; fi
"$here/build/bin/e2e_tests" --gtest_filter='KillTrialTest.*'
