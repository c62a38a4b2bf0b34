#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (add --sanitize for the ASan/UBSan build).
# With the compiler CI uses, both builds treat a compiler warning as an error (cmake/Warnings.cmake).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
dir="$root/build"; mode=()
if [ "${1:-}" = "--sanitize" ]; then dir="$root/build-sanitize"; mode=(--sanitize); shift; fi
bash "$root/scripts/build.sh" "${mode[@]}" "$@"
if [ ${#mode[@]} -eq 0 ]; then
  # Every header compiles on its own.
  cmake --build "$dir" -j "$(nproc)" --target header_check
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 900
