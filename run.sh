#!/usr/bin/env bash
# Installs what Velmar needs, builds an optimised Velmar (with debugging
# information) in its own build folder, lays out a ready program folder
# (settings file, company list, empty company database, data-source list,
# report files, skins) unless it is already there, and starts Velmar at its
# login window. Without a display it starts Velmar on a virtual display.
#
# VELMAR_RUN_BUILD_DIR: the build folder (./build-run); the test build with
# assertions stays in ./build (test.sh). VELMAR_PROGRAM_DIR: the program
# folder (./program). VELMAR_SKIP_DEPS=1: leave the package check out.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${VELMAR_SKIP_DEPS:-}" != "1" ]; then
  "$here/scripts/install-deps.sh"
fi
build="${VELMAR_RUN_BUILD_DIR:-$here/build-run}"
# Only the application and its database tool: the test programs are
# test.sh's.
VELMAR_BUILD_DIR="$build" VELMAR_BUILD_TYPE=RelWithDebInfo "$here/scripts/build.sh" velmar velmar-db
prog="${VELMAR_PROGRAM_DIR:-$here/program}"
"$here/scripts/layout-program-folder.sh" "$build/bin" "$prog"

cd "$prog"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Velmar on a virtual display (Xvfb)."
  echo "Set DISPLAY to see its windows on a real screen."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$prog/velmar" "$@"
fi
exec "$prog/velmar" "$@"
