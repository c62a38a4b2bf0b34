#!/usr/bin/env bash
# The run command builds the target tramanta alone: building the program must bring what it reads
# at run time (the engine library and the report templates), or the program would start without.
#   run-targets-test.sh <sources> <configured build tree>
set -euo pipefail
src="$1"
real="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
grep -q -- '--target tramanta$' "$src/scripts/run.sh" || fail "run.sh does not build the target tramanta alone"
ninja="$(sed -n 's/^CMAKE_MAKE_PROGRAM:[A-Z]*=//p' "$real/CMakeCache.txt")"
case "$ninja" in *ninja*) ;; *) echo "not a Ninja build tree: nothing to check"; exit 0 ;; esac
deps="$("$ninja" -C "$real" -t query bin/tramanta)" || fail "no bin/tramanta in $real"
for need in bin/libkvnet.so tools/templates/report_templates; do
  grep -q -- "$need\$" <<<"$deps" || fail "building tramanta does not build $need"
done
echo "run targets: tramanta brings the engine and the report templates"
