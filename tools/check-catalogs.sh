#!/usr/bin/env bash
# The catalogs of a person's texts hold what the programs say. po/fiscal-driver.pot is every text of the code that
# goes through Tr, TrN or Say (xgettext over the tracked and untracked sources, tests left out), po/pl.po passes msgfmt's
# checks (its format placeholders {0}, {1} ... included) and has a Polish text, neither empty nor fuzzy, for every
# one of them and for nothing else.
#   tools/check-catalogs.sh [--update]     (--update writes the template anew instead of comparing it)
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0
fail() { echo "$*"; failed=1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mapfile -t sources < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
  grep -v -e '_test\.cpp$' -e '^tests/' -e '^fuzz/' -e '^bench/' | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr --keyword=TrN:1,2 --keyword=Say:2 \
  --flag=Tr:1:python-brace-format --flag=Say:2:python-brace-format --flag=TrN:1:python-brace-format --flag=TrN:2:python-brace-format \
  --add-comments=Translators: --sort-by-file --no-wrap --package-name=fiscal-driver --package-version=2.1.1.4 \
  --msgid-bugs-address=- --force-po -o "$scratch/fiscal-driver.pot" "${sources[@]}"
# The creation date alone changes from one run to the next.
sed -i '/^"POT-Creation-Date: /d' "$scratch/fiscal-driver.pot"
if [ "${1:-}" = --update ]; then
  cp "$scratch/fiscal-driver.pot" po/fiscal-driver.pot
elif ! diff -u po/fiscal-driver.pot "$scratch/fiscal-driver.pot" >"$scratch/pot.diff"; then
  cat "$scratch/pot.diff"
  fail "po/fiscal-driver.pot is not what the code says: run tools/check-catalogs.sh --update, then translate"
fi

for catalog in po/*.po; do
  msgfmt --check --statistics -o /dev/null "$catalog" || fail "$catalog: msgfmt --check fails"
  # Every text of the template has its translation here (msgcmp counts empty and fuzzy ones as missing), and
  # every translation here is of a text the code still has.
  msgcmp "$catalog" po/fiscal-driver.pot || fail "$catalog lacks the translations above"
  msgcmp --use-untranslated po/fiscal-driver.pot "$catalog" || fail "$catalog translates texts the code no longer has"
done
grep -qF '"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"' po/pl.po ||
  fail "po/pl.po: its Plural-Forms are not the rule the programs apply (util/translation.cpp, PolishPluralForm)"
[ $failed -eq 0 ] && echo "catalogs: every text has its Polish"
exit $failed
