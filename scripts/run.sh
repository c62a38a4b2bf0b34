#!/usr/bin/env bash
# Installs what is missing, builds, prepares the bundled data folder and starts Tramanta.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
# Only what the program needs: the program, which brings what it reads at run time (the engine,
# the report templates), then the bundled data (the test command builds everything else), in the
# build the test command configures too, so neither recompiles what the other built.
bash "$root/scripts/build.sh" --target tramanta
bin="$root/build/bin"
# Status 2: the rebuild failed and the previous whole folder is used; prepare-data.sh says so.
# Any other failure stops here: there is no data folder to start on.
bash "$root/scripts/prepare-data.sh" || [ $? -eq 2 ]
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Tramanta under a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$bin/tramanta" "$@"
fi
exec "$bin/tramanta" "$@"
