#!/usr/bin/env bash
# The README's two commands, on a stand-in project built by the real scripts and the real warning
# rule: the test command, then the run command, then the test command again recompile nothing
# the first built; with the compiler CI uses a warning still fails the test command.
#   alternate-commands-test.sh <sources>
set -euo pipefail
src="$1"
source "$(dirname "$0")/stand-in-project.sh" "$src" alternate_check
cat >> "$proj/CMakeLists.txt" <<'EOF2'
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_executable(tramanta main.cpp)
add_library(other STATIC other.cpp)
add_custom_target(header_check)
enable_testing()
EOF2
echo 'int main() { return 0; }' > "$proj/main.cpp"
echo 'int Other(int x) { return x + 1; }' > "$proj/other.cpp"

# Every object's time after a command; a recompiled object changes it.
stamps() { find "$proj/build" -name '*.o' -printf '%P %T@\n' | sort; }
export DISPLAY=:stand-in  # run.sh starts the stand-in program directly
bash "$proj/scripts/test.sh" >"$tmp/log" 2>&1 || fail "test command: $(cat "$tmp/log")"
first="$(stamps)"
[ "$(wc -l <<<"$first")" = 2 ] || fail "the test command built $(wc -l <<<"$first") objects, not 2"
bash "$proj/scripts/run.sh" >"$tmp/log" 2>&1 || fail "run command: $(cat "$tmp/log")"
[ "$(stamps)" = "$first" ] || fail "the run command recompiled what the test command built"
bash "$proj/scripts/test.sh" >"$tmp/log" 2>&1 || fail "test command again: $(cat "$tmp/log")"
[ "$(stamps)" = "$first" ] || fail "the test command recompiled what the run command left"

grep -q -- '-Werror' "$proj/build/build.ninja" && werror=1 || werror=0
if "${CXX:-c++}" --version 2>/dev/null | head -1 | grep -q ' 12\.[0-9]*\.[0-9]*'; then
  [ $werror = 1 ] || fail "with GCC 12, the compiler CI uses, a warning is not an error"
  echo 'int Other(int x) { int unused = 0; return x + 1; }' > "$proj/other.cpp"
  if bash "$proj/scripts/test.sh" >"$tmp/log" 2>&1; then fail "a warning did not fail the test command"; fi
fi
echo "alternate commands: nothing recompiled; warnings are errors: $werror"
