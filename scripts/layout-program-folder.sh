#!/usr/bin/env bash
# Lays out a ready program folder from a build: the executable, the default
# report files and skins (only where missing), and the data files.
# Usage: layout-program-folder.sh BUILD_BIN_DIR PROGRAM_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="$1"
prog="$2"
mkdir -p "$prog/skins" "$prog/tempimage"
cp -f "$bin/velmar" "$prog/velmar"
for f in "$here"/resources/reports/*.rpt; do
  [ -e "$f" ] || continue
  [ -e "$prog/$(basename "$f")" ] || cp "$f" "$prog/"
done
for f in "$here"/resources/skins/*.skn; do
  [ -e "$f" ] || continue
  [ -e "$prog/skins/$(basename "$f")" ] || cp "$f" "$prog/skins/"
done
"$bin/velmar-db" layout "$prog"
