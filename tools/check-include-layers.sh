#!/usr/bin/env bash
# Each file of the project includes only from its own folder and the folders below it, by the layers of
# tools/include-layers.txt (ARCHITECTURE.md's "Layers"); a test also from the test harness tests/, whose headers
# count with what they include. Prints each include from a layer above and fails; tools/check-code.sh runs it.
#   tools/check-include-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A builds_on=() test_extras=()
while read -r folder rest; do
  [[ -z $folder || $folder == '#'* ]] && continue
  if [[ $rest == tests:* ]]; then
    test_extras[$folder]=${rest#tests:}
  else
    builds_on[${folder%:}]=$rest
  fi
done <tools/include-layers.txt

# Sets found to the folder of the table that holds a path (the longest that does); empty for a path outside them.
folder_of() {
  local folder
  found=
  for folder in "${!builds_on[@]}"; do
    if [[ $1 == "$folder"/* && ${#folder} -gt ${#found} ]]; then found=$folder; fi
  done
}

# The folders a folder builds on, directly or through others, and itself; "*" for one on top.
below() {
  local -A seen=()
  local pending=("$@") folder next
  while [ ${#pending[@]} -gt 0 ]; do
    folder=${pending[0]}
    pending=("${pending[@]:1}")
    [ -n "${seen[$folder]:-}" ] && continue
    seen[$folder]=1
    for next in ${builds_on[$folder]:-}; do pending+=("$next"); done
  done
  echo "${!seen[@]}"
}

# The project's headers a file includes ("folder/file.h"; generated headers have no folder).
includes() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$1"; }

failed=0
declare -A permitted_cache=()
while IFS= read -r file; do
  [ -f "$file" ] || continue  # tracked, but deleted in the work tree
  folder_of "$file"
  folder=$found
  if [ -z "$folder" ]; then
    echo "$file: its folder has no layer in tools/include-layers.txt"
    failed=1
    continue
  fi
  [ "${builds_on[$folder]}" = '*' ] && continue
  test=
  [[ $file == *_test.cpp ]] && test=1
  if [ -z "${permitted_cache[$folder$test]:-}" ]; then
    # shellcheck disable=SC2086  # the extras are a list of folders
    permitted_cache[$folder$test]=$(below "$folder" ${test:+${test_extras[$folder]:-}})
  fi
  read -r -a permitted <<<"${permitted_cache[$folder$test]}"
  declare -A allowed=()
  for below_folder in "${permitted[@]}"; do allowed[$below_folder]=1; done
  # The files to read: the file, and for a test the harness headers it reaches.
  pending=("$file")
  declare -A read_already=()
  while [ ${#pending[@]} -gt 0 ]; do
    reading=${pending[0]}
    pending=("${pending[@]:1}")
    [ -n "${read_already[$reading]:-}" ] && continue
    read_already[$reading]=1
    while IFS= read -r header; do
      [ -n "$header" ] || continue
      folder_of "$header"
      from=$found
      if [ -n "$test" ] && [ "$from" = tests ]; then
        pending+=("$header")
      elif [ -z "${allowed[$from]:-}" ]; then
        via=
        [ "$reading" = "$file" ] || via=" (through $reading)"
        echo "$file: includes $header$via, from ${from:-no folder of the layers}, which $folder does not build on"
        failed=1
      fi
    done < <(includes "$reading")
  done
  unset allowed read_already
done < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | sort -u)

[ $failed -eq 0 ] && echo "include layers: as tools/include-layers.txt has them"
exit $failed
