#!/usr/bin/env bash
# Builds a user or packager configures by hand, on a stand-in project with the real warning rule
# and the real build script: a source with a warning builds in Release, with the default options
# and through build.sh alike, while with the compiler CI uses the build type the README's
# commands and CI build still fails on it.
#   release-build-test.sh <sources>
set -euo pipefail
src="$1"
source "$(dirname "$0")/stand-in-project.sh" "$src" release_check
echo 'add_library(warned STATIC warned.cpp)' >> "$proj/CMakeLists.txt"
echo 'int Warned(int x) { int unused = 0; return x + 1; }' > "$proj/warned.cpp"

# A configure by hand, as a packager's: Release and the project's default build type.
for type in Release ""; do
  b="$tmp/b-${type:-default}"
  cmake -S "$proj" -B "$b" -G Ninja ${type:+-DCMAKE_BUILD_TYPE=$type} >"$tmp/log" 2>&1 || fail "configure: $(cat "$tmp/log")"
  cmake --build "$b" >"$tmp/log" 2>&1 || fail "a hand-configured ${type:-default} build stopped on a warning: $(cat "$tmp/log")"
  grep -q 'unused' "$tmp/log" || fail "the ${type:-default} build did not show the warning"
done

# Through the project's build script in another build type.
bash "$proj/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release >"$tmp/log" 2>&1 ||
  fail "build.sh in Release stopped on a warning: $(cat "$tmp/log")"

# The build CI checks: the script's default build type, a warning is an error with GCC 12.
if "${CXX:-c++}" --version 2>/dev/null | head -1 | grep -q ' 12\.[0-9]*\.[0-9]*'; then
  rm -rf "$proj/build"
  if bash "$proj/scripts/build.sh" >"$tmp/log" 2>&1; then fail "with GCC 12 a warning did not fail the scripts' build"; fi
  grep -q 'Werror' "$tmp/log" || fail "the scripts' build failed for another reason: $(cat "$tmp/log")"
  rm -rf "$proj/build-sanitize"
  if bash "$proj/scripts/build.sh" --sanitize >"$tmp/log" 2>&1; then fail "with GCC 12 a warning did not fail the sanitizer build"; fi
fi
echo "hand-configured builds go through a warning; the scripts' build with GCC 12 does not"
