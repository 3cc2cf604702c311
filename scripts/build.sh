#!/usr/bin/env bash
# Configures and builds Velmar into ./build (or $VELMAR_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMAR_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${VELMAR_BUILD_TYPE:-Debug}" >/dev/null
cmake --build "$build" -j "$(nproc)"
