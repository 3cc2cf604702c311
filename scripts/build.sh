#!/usr/bin/env bash
# Configures and builds Velmar into ./build (or $VELMAR_BUILD_DIR), as a
# debug build with assertions (or the CMake build type $VELMAR_BUILD_TYPE:
# run.sh builds RelWithDebInfo into ./build-run).
# With target names (velmar velmar-db ...) builds only those and what they
# need; without, builds everything, the test programs included.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMAR_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="${VELMAR_BUILD_TYPE:-Debug}" >/dev/null
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
