#!/usr/bin/env bash
# Prints receipts on the virtual printer that remembers its ports, with wire time on, while a back office asks the
# same printer for its status every 0.1 s from another directory (200 receipts by default), and prints the figures:
# receipts failed (must be 0), how the probes answered (busy, ready, not ready), the longest time from a run's start
# to its port's opening with and without probes; then the textfile of a printer holding a receipt open, as
# node_exporter serves it (when node_exporter and promtool are installed).
#   tools/probe-trials.sh [RECEIPTS]    (after the README's build command)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export FISCAL_PROBE_RECEIPTS=${1:-200}
"$here/build/bin/e2e_tests" \
  --gtest_filter='PrinterTurnTest.ReceiptsPrintedWhileAProbePollsTheirPrinterFromAnotherDirectoryAllPrint:TextfileCollectorTest.NodeExporterServes*'
