#!/usr/bin/env bash
# Builds the bundled data folder bin/DataMex2 of the build tree (target bundled_data) or, when it
# is missing and cannot be built, says why. The roads are a synthetic demonstration network.
#   prepare-data.sh [build folder]   (default: build/ beside the sources)
# Exit status: 0 the folder is ready (or cannot be built without the open data, which is said);
# 1 the build failed and there is no folder; 2 a rebuild failed and the previous folder, which
# the data builder keeps whole, stays in place (said in one line).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cache="$build/CMakeCache.txt"
folder="$build/bin/DataMex2"
if [ ! -f "$cache" ]; then
  echo "prepare-data: $build is not configured; run scripts/build.sh first" >&2
  exit 0
fi
# What the configure step found is kept in the cache; the build's own output is never parsed.
buildable() { grep -q '^TRAMANTA_BUNDLED_DATA_BUILDABLE:INTERNAL=ON$' "$cache"; }
shared="$(sed -n 's/^TRAMANTA_SHARED_DATA:PATH=//p' "$cache")"
if ! buildable && [ -n "$shared" ] && [ -d "$shared" ]; then
  # The open data appeared after the last configure: configure again to pick it up.
  cmake "$build" >/dev/null
fi
if ! buildable; then
  if [ ! -f "$folder/.built" ]; then
    echo "The data folder $folder cannot be built: it needs the open geodata folder ${shared:-../shared/data}, which was not found (see the README's Data section)." >&2
  fi
  exit 0
fi
# The data builder's own messages are shown: the towns it used, the network it kept.
if ! cmake --build "$build" --target bundled_data; then
  # The builder puts a folder in place only when it is whole, and the stamp follows it.
  if [ -f "$folder/.built" ]; then
    echo "prepare-data: the data folder could not be rebuilt (see the messages above); the previous one, built $(date -r "$folder/.built" '+%Y-%m-%d %H:%M'), is kept whole in $folder and is the one Tramanta reads." >&2
    exit 2
  fi
  echo "prepare-data: the data folder $folder could not be built (see the messages above)." >&2
  exit 1
fi
case "$(cat "$build/npm/towns.source" 2>/dev/null)" in
  fallback) why="npm could not install it"; next="; the next run tries npm again" ;;
  off) why="TRAMANTA_FETCH_TOWNS is OFF"; next="" ;;
  *) why="" ;;
esac
# The data builder notes in the folder which towns it used: it alone decides whether the towns
# file npm installed can be used (older folders have no note).
case "$(cat "$folder/.towns" 2>/dev/null)" in
  naturalearth) [ -n "$why" ] || { why="the towns file npm installed cannot be used: see the data builder's messages"; next=""; } ;;
  geonames) why="" ;;
esac
if [ -n "$why" ]; then
  echo "Note: the data folder was built without the GeoNames towns package ($why), from Natural Earth's populated places: the roads join only the larger towns, so a route from a smaller place starts at the nearest of them$next."
fi
exit 0
