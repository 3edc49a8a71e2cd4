#!/usr/bin/env bash
# Two users take turns on one printer: user A prints receipts with fiscal-driver on the virtual printer with wire time
# on, while user B asks the same printer with fiscal-printer status every 0.1 s from a directory of its own. Each trial
# starts from a turn folder that someone else left: made for every user (as the package makes it), lock files made
# first by B's own fiscal-printer under umask 077, lock files made first by the other user with umask 077 (mode
# 0600), a folder that root made with mode 0755 (empty, probed by B or by root as a monitoring service may be, or
# holding the lock files of a root run). In each, no probe
# that ran wholly during a receipt may open the port: it answers busy (exit 4) where the run could announce itself,
# and stands back (exit 2, "the port was not opened") where it cannot tell; every receipt prints. (The virtual
# printer lets one process at a time hold a port, so a probe that opened it mid-receipt fails there; a real printer's
# port may well answer it "ready", or take its commands into the receipt.) Prints a line per trial and a summary;
# fails on a probe that opened the port during a receipt or a receipt that failed.
# Needs root (setpriv switches to two unprivileged users, 65534 and 65533; none is added); otherwise it says so and
# skips. The turn folder and the printer's state folder are scratch folders of the trial (FISCAL_PRINTER_TURN_FOLDER,
# THERMAL_SIM_STATE), so that nothing of the machine's own turns is touched.
#   tools/two-user-turn-trial.sh [BUILD_DIR [RECEIPTS]]    (after the build; default build, 2 receipts per trial)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
receipts=${2:-2}
user_a=65534 user_b=65533

if [ "$(id -u)" -ne 0 ]; then
  echo "two-user-turn-trial.sh: skipped: it needs root, to run the programs as two users (setpriv)"
  exit 0
fi
for program in fiscal-driver fiscal-printer virtual-printer; do
  [ -x "$build/bin/$program" ] || { echo "two-user-turn-trial.sh: no $build/bin/$program: build first"; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"  # both users reach what is in it
state=$scratch/printer  # the virtual printer both users' programs share: every file in it writable by both
mkdir -m 0777 "$state"
work_a=$scratch/till work_b=$scratch/back-office
mkdir "$work_a" "$work_b"
chown "$user_a:$user_a" "$work_a"
chown "$user_b:$user_b" "$work_b"

# A receipt of 60 lines at 23 % (about 4 s on the wire).
job=$work_a/PARAGON.INI
{
  printf '[HEADER]\r\nCOMMENT 1=Paragon 000777\r\n'
  for i in $(seq 1 60); do
    printf '[POSITION%05d]\r\nVAT=23\r\nDESCR=Item %d\r\nPRICE=1.00\r\nQUANT=1\r\nVALUE=1.00\r\n' "$i" "$i"
  done
  printf '[FOOTER]\r\nTOTAL=60.00\r\n[DRIVER TEST]\r\nCODE=17\r\n'
} >"$job"
chown "$user_a:$user_a" "$job"

# Runs a program of the build as a user, in a directory, on the trial's printer and turn folder; umask 000 keeps
# the printer's shared files writable by both (the turn files are made for every user whatever the umask).
as_user() {
  local user=$1 directory=$2 turns=$3
  shift 3
  (cd "$directory" && umask 000 &&
    exec setpriv --reuid="$user" --regid="$user" --clear-groups \
      env -i PATH=/usr/bin:/bin FISCAL_PRINTER_TURN_FOLDER="$turns" THERMAL_SIM_STATE="$state" "$@")
}

alive() { [ -d "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

failures=0
summary=()
# What a probe did, by its exit code and words: busy, stood back, ready, or asked (it opened the port).
answer_of() {
  case $1 in
    4) echo busy ;;
    0) echo ready ;;
    2) if grep -q 'the port was not opened' "$scratch/probe.out"; then echo "stood back"; else echo asked; fi ;;
    *) echo asked ;;
  esac
}
# One trial: prepares the turn folder with the given function, prints the receipts as A while B probes, and holds
# the answers of the probes that ran wholly during a receipt to the expected one; the probes are B's, or those of the
# user given.
trial() {
  local name=$1 expected=$2 prepare=$3 prober=${4:-$user_b}
  local turns=$scratch/turns-$((${#summary[@]} + 1))
  "$prepare" "$turns"
  as_user 0 "$scratch" "$turns" "$build/bin/virtual-printer" wire-time on >/dev/null
  local -A answers=()
  local printed=0 receipt pid code answer
  for ((receipt = 1; receipt <= receipts; ++receipt)); do
    rm -f "$work_a/STATUS.INI"
    as_user "$user_a" "$work_a" "$turns" "$build/bin/fiscal-driver" 1 2>"$scratch/run.err" &
    pid=$!
    sleep 0.5  # the run has started: its receipt is on its way
    while alive "$pid"; do
      code=0
      as_user "$prober" "$work_b" "$turns" "$build/bin/fiscal-printer" --port 1 status >"$scratch/probe.out" 2>&1 ||
        code=$?
      answer=$(answer_of "$code")
      # Counted only when the run was still printing once the probe had ended.
      if alive "$pid"; then answers[$answer]=$((${answers[$answer]:-0} + 1)); fi
      sleep 0.1
    done
    wait "$pid" || true
    if grep -q $'^ERROR=0\r$' "$work_a/STATUS.INI" 2>/dev/null; then printed=$((printed + 1)); fi
  done
  code=0
  as_user "$prober" "$work_b" "$turns" "$build/bin/fiscal-printer" --port 1 status >"$scratch/probe.out" 2>&1 ||
    code=$?
  local after during="" total=0
  after=$(answer_of "$code")
  for answer in busy "stood back" ready asked; do
    [ -n "${answers[$answer]:-}" ] || continue
    during+="${during:+, }${answers[$answer]} $answer"
    total=$((total + answers[$answer]))
  done
  local verdict=ok
  if [ "$printed" -ne "$receipts" ] || [ "$total" -eq 0 ] || [ "${answers[$expected]:-0}" -ne "$total" ]; then
    verdict=FAILED
    failures=$((failures + 1))
  fi
  summary+=("$(printf '%-6s %-62s printed %d/%d; probes during the receipts: %s; afterwards: %s' \
    "$verdict" "$name" "$printed" "$receipts" "${during:-none}" "$after")")
  echo "${summary[-1]}"
}

# The turn folders the trials start from, each made at $1.
open_folder() { mkdir -m 1777 "$1" && chmod 1777 "$1"; }
made_by_b_probe() {
  # B's fiscal-printer, first on the folder under umask 077, asks a printer of its own (its state folder B's alone).
  open_folder "$1"
  mkdir -m 0700 "$1.printer" && chown "$user_b" "$1.printer"
  (cd "$work_b" && umask 077 && exec setpriv --reuid="$user_b" --regid="$user_b" --clear-groups env -i \
    FISCAL_PRINTER_TURN_FOLDER="$1" THERMAL_SIM_STATE="$1.printer" "$build/bin/fiscal-printer" status) >/dev/null 2>&1 ||
    true
}
made_0600_by() {
  local user=$1 turns=$2
  open_folder "$turns"
  # shellcheck disable=SC2016  # the folder is the inner shell's $1
  setpriv --reuid="$user" --regid="$user" --clear-groups \
    sh -c 'umask 077 && : >"$1/fiscal-driver-COM1.run" && : >"$1/fiscal-driver-COM1.probe"' sh "$turns"
}
made_0600_by_b() { made_0600_by "$user_b" "$1"; }
made_0600_by_a() { made_0600_by "$user_a" "$1"; }
root_0755() { mkdir -m 0755 "$1"; }
root_0755_after_a_root_run() {
  # A run of root's (without a job file, on a printer of its own) made the lock files, mode 0666.
  root_0755 "$1"
  (cd "$scratch" && FISCAL_PRINTER_TURN_FOLDER="$1" THERMAL_SIM_STATE="$1.printer" "$build/bin/fiscal-driver" 1) \
    >/dev/null 2>&1 || true
}

echo "== two users, one printer: A (uid $user_a) prints receipts, B (uid $user_b) probes every 0.1 s (busy: exit 4;" \
  "stood back: exit 2, the port not opened; ready: exit 0; asked: the port opened otherwise)"
trial "folder made for every user (mode 1777), files made by their programs" busy open_folder
trial "lock files made first by B's fiscal-printer under umask 077" busy made_by_b_probe
trial "lock files made first by B with umask 077 (mode 0600)" "stood back" made_0600_by_b
trial "lock files made first by A with umask 077 (mode 0600)" "stood back" made_0600_by_a
trial "folder made by root with mode 0755, empty" "stood back" root_0755
trial "folder made by root with mode 0755, empty; the probe root's" "stood back" root_0755 0
trial "folder made by root with mode 0755, files of a root run in it" busy root_0755_after_a_root_run

echo "== summary: ${#summary[@]} trials, $failures failed (a probe may only answer busy or stand back while a receipt" \
  "prints, and every receipt must print)"
[ "$failures" -eq 0 ]
