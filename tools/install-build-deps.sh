#!/usr/bin/env bash
# Installs with apt-get what building the project needs on Debian or Ubuntu: the compiler, CMake, gettext (msgfmt
# compiles the Polish texts), CLI11 and GoogleTest. With --ci also what CI's further steps need: the MinGW-w64 cross compilers and GoogleTest's
# sources for them, wine64, Clang with its sanitizer runtimes and tools, cppcheck, Google Benchmark, valgrind,
# the Markdown linter mdl, what packages are made and checked with (help2man makes the manual pages; wixl and
# msitools make and inspect the Windows installer), and node_exporter and promtool, which the monitoring tests run.
# Installs only what is missing; as root, or through sudo.
#   tools/install-build-deps.sh [--ci]
set -euo pipefail

packages=(g++ cmake make gettext libcli11-dev libgtest-dev libgmock-dev)
case "${1:-}" in
  --ci)
    packages+=(googletest libbenchmark-dev binutils file dpkg-dev fakeroot lintian unzip help2man wixl msitools
      g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64
      clang libclang-rt-dev clang-tidy clang-format cppcheck valgrind ruby-mdl
      prometheus-node-exporter prometheus) ;;
  "") ;;
  *) echo "usage: tools/install-build-deps.sh [--ci]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "build dependencies: all installed"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-build-deps.sh: run it as root (no sudo here)" >&2; exit 1; }
  as_root=(sudo)
fi
echo "build dependencies: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
