#!/usr/bin/env bash
# The documents hold what is true. Every link between them, and to the files they name, resolves (a #part to a
# heading of its document), and their Markdown keeps the project's rules (mdl, Debian's ruby-mdl, set up by
# .mdlrc: mdl's rules and tools/markdown-rules.rb, such as no list item folded into a paragraph). Given a build, what they show of the programs is what the programs print: the
# checker's report of the sample, the STATUS.INI of the sample printed on a factory virtual printer and its
# receipt on the roll, `fiscal-printer status --json` and `status --textfile` of a printer holding a receipt open,
# its resolve line, the CAUSE words of its tables, and the example alert rules as shipped.
#   tools/check-docs.sh [BUILD_DIR]     (BUILD_DIR relative to the source tree; without it, the links only)
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
failed=0
fail() { echo "$*"; failed=1; }

# The documents: the README and what sits beside it, doc/, and the folders' own notes.
documents=()
for document in *.md doc/*.md */README.md; do
  [[ $document == build* ]] || documents+=("$document")
done

# The lines of a document outside its fenced code blocks.
prose() { awk '/^ *```/ { fenced = !fenced; next } !fenced' "$1"; }

# The anchors of a document's headings, as the renderers make them: lower case, no punctuation, blanks as
# hyphens, a repeated heading numbered.
anchors() {
  prose "$1" | sed -n 's/^#\{1,6\} \{1,\}//p' | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g' |
    awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

# Each link target of a document, one per line: [text](target), web addresses left out.
links() {
  prose "$1" | grep -o '\](\([^)]*\))' | sed 's/^](//; s/)$//' | grep -v -e '^https\?:' -e '^mailto:' || true
}

for document in "${documents[@]}"; do
  while IFS= read -r target; do
    path=${target%%#*}
    part=
    [[ $target == *'#'* ]] && part=${target#*#}
    file=$document
    [ -z "$path" ] || file=$(dirname "$document")/$path
    if [ ! -e "$file" ]; then
      fail "$document: the link ($target) leads nowhere"
    elif [ -n "$part" ] && ! anchors "$file" | grep -qx -- "$part"; then
      fail "$document: the link ($target) names no heading of $file"
    fi
  done < <(links "$document")
done
echo "links: ${#documents[@]} documents checked"

if ! command -v mdl >/dev/null; then
  fail "mdl not found: install the Debian package ruby-mdl (tools/install-build-deps.sh --ci installs it)"
elif mdl "${documents[@]}"; then
  echo "markdown: ${#documents[@]} documents as .mdlrc has them"
else
  fail "the documents above break the Markdown rules of .mdlrc"
fi

build=${1:-}
if [ -z "$build" ]; then
  exit $failed
fi
bin=$PWD/$build/bin

# The fenced block of a document whose first line matches a pattern, without its fences and their indent.
block() {
  awk -v first="$2" '
    /^ *```/ && !fenced { fenced = 1; indent = index($0, "`") - 1; count = 0; next }
    /^ *```/ && fenced { fenced = 0; if (found) exit; next }
    fenced { line = substr($0, indent + 1); if (count++ == 0 && line ~ first) found = 1; if (found) print line }
  ' "$1"
}

# Holds what a document shows against what a program printed.
same() {
  local document=$1 first=$2 printed=$3 shown
  shown=$(block "$document" "$first")
  if [ -z "$shown" ]; then
    fail "$document: no block beginning with $first"
  elif [ "$shown" != "$printed" ]; then
    fail "$document: the block beginning with $first is not what the program prints:"
    diff <(echo "$shown") <(echo "$printed") || true
  fi
}

# Runs a command that should end with the given exit code; prints its output, and under it a wrong exit code,
# which the comparison with the document then shows.
expect_exit() {
  local expected=$1 code=0 output
  shift
  output=$("$@") || code=$?
  [ $code -eq "$expected" ] || output+=$'\n'"($* ended with exit code $code, not $expected)"
  printf '%s\n' "$output"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset THERMAL_SIM_SCRIPT THERMAL_SIM_JOURNAL THERMAL_SIM_PAPER
export THERMAL_SIM_STATE=$scratch/printer-state
# The virtual printer's clock shows the documents' time on every receipt it prints.
export THERMAL_SIM_CLOCK="2026-12-16 19:12"
# The programs take turns on the printer in a folder of their own, never meeting a run elsewhere on the machine; it
# is open to every user, as the machine's is, so that a probe need not stand back there.
export FISCAL_PRINTER_TURN_FOLDER=$scratch/turns
mkdir -m 1777 "$FISCAL_PRINTER_TURN_FOLDER"

# The checker's report of the sample, as doc/job-file-checker.md shows it run in examples/ (warnings: exit 1).
same doc/job-file-checker.md '^Job file: PARAGON.INI$' "$(cd examples && expect_exit 1 "$bin/fiscal-job-check")"

# The sample printed on a factory printer: the status file in the host guide, the receipt on the roll.
mkdir "$scratch/work"
cp examples/PARAGON.INI "$scratch/work/"
(cd "$scratch/work" && "$bin/fiscal-driver" 1)
same doc/host-guide.md '^\[DRIVER STATUS\]$' "$(iconv -f CP1250 -t UTF-8 "$scratch/work/STATUS.INI" | tr -d '\r')"
same doc/virtual-printer.md '^-+$' "$("$bin/virtual-printer" roll --last)"

# The printer tool's JSON document of a printer that holds a receipt open (not ready: exit 1).
"$bin/virtual-printer" open >/dev/null
same doc/host-guide.md '^\{$' "$(expect_exit 1 "$bin/fiscal-printer" status --json)"
# Its textfile, the time of the probe being the document's.
code=0
"$bin/fiscal-printer" status --textfile "$scratch/printer.prom" --till K2 || code=$?
[ $code -eq 1 ] || fail "fiscal-printer status --textfile: exit $code, not 1"
same doc/host-guide.md '^# HELP fiscal_printer_busy ' \
  "$(sed 's/^\(fiscal_printer_probe_timestamp_seconds{.*}\) [0-9]*$/\1 1766000000/' "$scratch/printer.prom")"
# The host guide's two lists of CAUSE words (the status file's table and the table of causes) are the words the
# driver writes, as the textfile names one series for each of them.
"$bin/fiscal-printer" status --textfile "$scratch/causes.prom" --directory "$scratch/work" >/dev/null || true
words=$(sed -n 's/^fiscal_printer_receipt_cause{.*cause="\([^"]*\)".*/\1/p' "$scratch/causes.prom" | sort)
[ -n "$words" ] || fail "fiscal-printer status --textfile --directory: no fiscal_printer_receipt_cause series"
listed=$(prose doc/host-guide.md | grep '^| `CAUSE` | why' | grep -o '`[A-Z][A-Z -]*`' | tr -d '`' | grep -vx CAUSE | sort)
tabled=$(prose doc/host-guide.md | awk '/^\| `CAUSE` \| What happened/ { on = 1; next } on && !/^\|/ { exit } on' |
  cut -d'|' -f2 | grep -o '`[A-Z][A-Z -]*`' | tr -d '`' | sort)
for list in listed tabled; do
  [ "${!list}" = "$words" ] || {
    fail "doc/host-guide.md: its $list CAUSE words are not the driver's:"
    diff <(echo "${!list}") <(echo "$words") || true
  }
done
# The alert rules as the host guide shows them are the ones shipped.
same doc/host-guide.md '^# Prometheus alerting rules' "$(cat examples/fiscal-printer-alerts.yml)"

# The host guide's resolve line, in both command sets: a receipt left UNKNOWN and still open on port 2's printer
# is cancelled and its status file then says NOT PRINTED.
[ -n "$(block doc/host-guide.md '^fiscal-printer --port 2 resolve')" ] || fail "doc/host-guide.md: no resolve line"
mkdir "$scratch/unknown"
for command_set in '' --old; do
  printf '[DRIVER STATUS]\r\nERROR=100\r\nCODE=17\r\n[RECEIPT]\r\nSTATE=UNKNOWN\r\nCAUSE=NO ANSWER\r\n' >"$scratch/unknown/STATUS.INI"
  "$bin/virtual-printer" --port 2 open >/dev/null
  code=0
  (cd "$scratch/unknown" && "$bin/fiscal-printer" --port 2 ${command_set:+"$command_set"} resolve >/dev/null) || code=$?
  if [ $code -ne 0 ] || ! grep -q $'^STATE=NOT PRINTED\r$' "$scratch/unknown/STATUS.INI"; then
    fail "fiscal-printer --port 2 $command_set resolve: exit $code, $(tr -d '\r' <"$scratch/unknown/STATUS.INI" | grep STATE=)"
  fi
done

[ $failed -eq 0 ] && echo "documents: as the programs print"
exit $failed
