#!/usr/bin/env bash
# Installs the Debian 12 packages Velmar needs to build, run and test.
# Skips the package manager when everything is already there.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  # Functions are registered on the SQLite connections (the same library the
  # Qt driver uses).
  libsqlite3-dev
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  # SANE at run time with its `test` backend (the scanner tests drive it).
  libsane-dev libsane1 sane-utils
  # The private server the *_pg tests start (initdb, pg_ctl); runuser runs it
  # as the user postgres when the tests run as root.
  postgresql util-linux
  # The keyboard lights of the status bar are read through XKB (libX11).
  libx11-dev
  poppler-utils xvfb xauth
  fonts-dejavu-core
  # The families a desktop that prints brings along (ghostscript's) and the
  # metric-compatible ones: the window tests check every caption under each
  # set (tests/windows/with-fonts.sh).
  fonts-urw-base35 fonts-liberation
  # The e-mailed report's rich text is opened in the tests as a reader would
  # (converted to PDF without a display).
  libreoffice-writer-nogui
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
