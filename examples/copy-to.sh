#!/usr/bin/env bash
# Copies the sample data into a directory, with the sample configuration
# set to write the bulletins there beside the score files:
#
#   examples/copy-to.sh DIRECTORY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
cp "$here"/PLORIX.MB4 "$here"/PALLTIME.DAT "$here"/PLORIX.SCR "$here"/WORDHIGH.DAT "$1"/
sed 's|^\.\./build/||' "$here/PLORGRAF.CFG" > "$1/PLORGRAF.CFG"
