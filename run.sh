#!/usr/bin/env bash
# Installs what Velmar needs, builds it, lays out a ready program folder
# (settings file, company list, empty company database, data-source list,
# report files, skins) unless it is already there, and starts Velmar at its
# login window. Without a display it starts Velmar on a virtual display.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
# Only the application and its database tool: the test programs are
# test.sh's.
"$here/scripts/build.sh" velmar velmar-db
build="${VELMAR_BUILD_DIR:-$here/build}"
prog="${VELMAR_PROGRAM_DIR:-$here/program}"
"$here/scripts/layout-program-folder.sh" "$build/bin" "$prog"

cd "$prog"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Velmar on a virtual display (Xvfb)."
  echo "Set DISPLAY to see its windows on a real screen."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$prog/velmar" "$@"
fi
exec "$prog/velmar" "$@"
