#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize). Arguments of the form
# -DNAME=VALUE, after --sanitize, go to the configuration; the others to the build (--target NAME).
# The test and run commands configure build/ alike (cmake/Warnings.cmake: a warning is an error
# with the compiler CI uses), so switching between them recompiles nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build"; extra=(-DTRAMANTA_WERROR=AUTO)
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-sanitize"
  extra+=(-DTRAMANTA_SANITIZE=ON -DTRAMANTA_WITH_APP=OFF -DCMAKE_BUILD_TYPE=Debug)
  shift
fi
while [ $# -gt 0 ] && [[ "$1" == -D* ]]; do
  extra+=("$1")
  shift
done
jobs="$(nproc)"
cmake -S "$root" -B "$dir" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "$@"
