#!/bin/sh
# Runs a program that sees no fonts but those of the named Debian packages:
#
#     with-fonts.sh DIR PACKAGE... -- PROGRAM [ARGUMENT...]
#
# DIR gets a folder of links to the packages' font files, a fontconfig file
# that names that folder alone, and its font cache; FONTCONFIG_FILE points
# the program at that file. The desktop's font rules still apply (the
# aliases in /etc/fonts/conf.d that pick a stand-in for a family that is not
# installed). A package that is not installed skips the run (exit 77).
set -eu
dir=$1
shift
packages=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  packages="$packages $1"
  shift
done
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || { echo "usage: with-fonts.sh DIR PACKAGE... -- PROGRAM [ARGUMENT...]" >&2; exit 2; }

rm -rf "$dir/fonts"
mkdir -p "$dir/fonts" "$dir/cache"
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "with-fonts.sh: $p is not installed (scripts/install-deps.sh installs it); skipped" >&2
    exit 77
  fi
  dpkg-query -L "$p" | grep -E '\.(ttf|ttc|otf|pfb|t1)$' | while read -r f; do
    if [ -f "$f" ]; then
      ln -sf "$f" "$dir/fonts/"
    fi
  done
done

cat >"$dir/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$dir/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <reset-dirs/>
  <dir>$dir/fonts</dir>
</fontconfig>
EOF
FONTCONFIG_FILE="$dir/fonts.conf"
export FONTCONFIG_FILE
exec "$@"
