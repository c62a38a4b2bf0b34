#!/usr/bin/env bash
# The data step of the run command decides from what the configure step found, never from the
# build's output: on a build tree whose target list is far larger than a pipe holds it builds the
# folder every time; open data that appeared after the configure is picked up; and only a folder
# that really is missing is reported missing.
#   prepare-data-test.sh <sources> <configured build tree>
set -euo pipefail
src="$1"
real="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The real build tree keeps the decision in its cache.
shared="$(sed -n 's/^TRAMANTA_SHARED_DATA:PATH=//p' "$real/CMakeCache.txt")"
want=OFF
[ -d "$shared" ] && want=ON
grep -q "^TRAMANTA_BUNDLED_DATA_BUILDABLE:INTERNAL=$want\$" "$real/CMakeCache.txt" ||
  fail "the configured cache does not say whether the data folder can be built ($want)"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/proj"
# A stand-in project with the same contract: bundled_data is defined, and the cache says so,
# exactly when the open data folder exists; a few thousand other targets make its help long.
cat > "$tmp/proj/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(prepare_data_check NONE)
set(TRAMANTA_SHARED_DATA "" CACHE PATH "open data")
if(IS_DIRECTORY "${TRAMANTA_SHARED_DATA}")
  add_custom_target(bundled_data
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/DataMex2
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/bin/DataMex2/.built)
  set(_buildable ON)
else()
  set(_buildable OFF)
endif()
set(TRAMANTA_BUNDLED_DATA_BUILDABLE ${_buildable} CACHE INTERNAL "")
foreach(i RANGE 2500)
  add_custom_target(a_target_whose_long_name_makes_the_help_text_longer_than_a_pipe_${i})
endforeach()
EOF
build="$tmp/build"
cmake -S "$tmp/proj" -B "$build" -G Ninja -DTRAMANTA_SHARED_DATA="$tmp/shared" >/dev/null

# 1. Open data configured after it appeared: reconfigure picks it up, and the folder builds.
mkdir "$tmp/shared"
help="$(cmake --build "$build" --target help | wc -c)"
[ "$help" -gt 65536 ] || fail "the help text ($help bytes) is not longer than a pipe"
for i in $(seq 1 25); do
  rm -rf "$build/bin"
  out="$(bash "$src/scripts/prepare-data.sh" "$build" 2>&1)"
  [ -f "$build/bin/DataMex2/.built" ] || fail "run $i did not build the folder: $out"
  case "$out" in *"cannot be built"*) fail "run $i called the open data missing: $out" ;; esac
done

# 2. Without the open data the message names the folder it looked for, and nothing is built.
rm -rf "$build/bin" "$tmp/shared"
cmake "$build" >/dev/null
out="$(bash "$src/scripts/prepare-data.sh" "$build" 2>&1)"
[ ! -e "$build/bin/DataMex2/.built" ] || fail "built without the open data"
case "$out" in *"cannot be built"*"$tmp/shared"*) ;; *) fail "no message naming $tmp/shared: $out" ;; esac
echo "prepare-data: 25 runs built the folder; a missing open data folder is named"
