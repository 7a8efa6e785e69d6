#!/usr/bin/env bash
# Copies the sample data into a directory, with the sample configuration
# as a build directory holds it for installation: writing the bulletins
# there beside the score files.
#
#   examples/copy-to.sh DIRECTORY [build-directory]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build}
config=$build/examples/PLORGRAF.CFG
[ -f "$config" ] || { echo "$config is missing: configure the build directory first" >&2; exit 1; }
mkdir -p "$1"
cp "$here"/PLORIX.MB4 "$here"/PALLTIME.DAT "$here"/PLORIX.SCR "$here"/WORDHIGH.DAT "$config" "$1"/
