#!/usr/bin/env bash
# The static gates on the project's own code: clang-format (the checked-in style), the include layers
# (tools/include-layers.txt, ARCHITECTURE.md's layers; tests included), clang-tidy (the checked-in .clang-tidy;
# tests included) and cppcheck (the product's code). Any finding fails. Each gate takes the project's files as the
# work tree holds them: the ones git tracks and the new ones not yet added, never what .gitignore leaves out (build
# trees), so that a file is checked before it is first committed.
#   tools/check-code.sh [BUILD_DIR]     (default build; configured here with a compilation database)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# The project's files of the patterns that the work tree holds: tracked or new, not ignored (a file deleted there but
# not yet in git is left out).
tracked() {
  local file
  git ls-files --cached --others --exclude-standard -- "$@" | sort -u | while IFS= read -r file; do
    if [ -f "$file" ]; then echo "$file"; fi
  done
}

echo "== clang-format"
tracked '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== include layers"
tools/check-include-layers.sh

echo "== clang-tidy"
cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# Windows variants need <windows.h>, which this machine's compilers do not have; the Windows builds
# compile them with -Werror instead.
mapfile -t sources < <(tracked '*.cpp' | grep -v -e '_win32\(_test\)\?\.cpp$' -e '^fuzz/')
# run-clang-tidy takes each argument as a regular expression searched in the database's paths: each is made to match
# its own file alone (the dots escaped, anchored at both ends), never an untracked file whose path holds it.
patterns=()
for source in "${sources[@]}"; do patterns+=("^${PWD//./\\.}/${source//./\\.}\$"); done
# GCC-only warning options of the build (GCC 12's -Wno-restrict) are unknown to clang, and no finding.
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "${patterns[@]}" >"$build/clang-tidy.log" 2>&1 || {
  grep -E '(warning|error):' "$build/clang-tidy.log" | sort -u
  echo "clang-tidy found the above (whole output: $build/clang-tidy.log)"
  exit 1
}

echo "== cppcheck"
mapfile -t product < <(tracked '*.cpp' | grep -v -e '_test\.cpp$' -e '^tests/' -e '^bench/' -e '^fuzz/')
cppcheck --std=c++20 --language=c++ -I. -I"$build/generated" --enable=warning,performance,portability \
  --inline-suppr --quiet --error-exitcode=1 --suppress=missingIncludeSystem --suppress=missingInclude \
  -j "$(nproc)" "${product[@]}"
echo "code checks passed"
