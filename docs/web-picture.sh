#!/usr/bin/env bash
# Remakes docs/scores-web.png, the README's picture of the web page: the
# sample data's page as Debian's Chromium shows it, 770 pixels wide (80
# columns of DejaVu Sans Mono at 16 pixels), with the line that says when
# it was made.
#
#   docs/web-picture.sh [build-directory]
#
# The sample configuration gets a [plorgraf] section naming the page.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/examples/copy-to.sh" "$work" "$build"
printf '\n[plorgraf]\nweb-page = SCORES.HTM\n' >> "$work/PLORGRAF.CFG"
(cd "$work" && "$build/plorgraf" > /dev/null)
timeout 120 chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
    --force-device-scale-factor=1 --hide-scrollbars --window-size=770,880 \
    --screenshot="$top/docs/scores-web.png" "file://$work/SCORES.HTM" 2> /dev/null
