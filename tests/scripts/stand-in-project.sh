# Sourced by the tests of the build scripts: a stand-in project in a temporary folder (removed on
# exit) with the real build, test and run scripts and the real warning rule, its CMakeLists.txt
# begun as the real one begins (the default build type, then the warning rule); the caller appends
# its targets. Sets tmp, proj and fail.
#   source stand-in-project.sh <sources> <project name>
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
proj="$tmp/proj"
mkdir -p "$proj/scripts" "$proj/cmake"
cp "$1/scripts/test.sh" "$1/scripts/run.sh" "$1/scripts/build.sh" "$proj/scripts/"
cp "$1/cmake/Warnings.cmake" "$proj/cmake/"
# Nothing to install, no data folder to prepare.
printf '#!/usr/bin/env bash\nexit 0\n' > "$proj/scripts/install-deps.sh"
printf '#!/usr/bin/env bash\nexit 0\n' > "$proj/scripts/prepare-data.sh"
cat > "$proj/CMakeLists.txt" <<EOF2
cmake_minimum_required(VERSION 3.25)
project($2 CXX)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
include(cmake/Warnings.cmake)
EOF2
