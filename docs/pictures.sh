#!/usr/bin/env bash
# Draws the sample bulletins as the README shows them, with the project's
# own plorgraf-preview: the ANSI and plain-text bulletins as an 80-column
# terminal shows them, and the RIPscrip bulletin's three screen files
# (screen-files = yes: SCORES1.RIP to SCORES3.RIP) as a RIPscrip terminal
# shows each, which is also each screen of the whole bulletin.
#
#   docs/pictures.sh [--check] [build-directory]
#
# Without --check it writes docs/scores-ans.png, docs/scores-txt.png and
# docs/scores-rip-1.png to -3.png; with it, it fails when those differ from
# what the current build writes, and exits 77 (skipped, for ctest) when
# the build has no plorgraf-preview.
set -euo pipefail
check=no
if [ "${1:-}" = --check ]; then check=yes; shift; fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
preview=$build/plorgraf-preview
if [ ! -x "$preview" ]; then
    echo "skipped: $preview was not built (Debian: libansilove-dev libpng-dev seabios), the README's pictures are not checked"
    [ $check = yes ] && exit 77 || exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$top/examples/copy-to.sh" "$work" "$build"
printf '[plorgraf]\nscreen-files = yes\n' >> "$work/PLORGRAF.CFG"
(cd "$work" && ${PLORGRAF_EMULATOR:-} "$build/plorgraf" > /dev/null)
"$preview" "$work/SCORES.ANS" "$work/scores-ans.png"
"$preview" "$work/SCORES.TXT" "$work/scores-txt.png"
"$preview" --screens "$work/SCORES.RIP" "$work/whole.png"
status=0
for k in 1 2 3; do
    "$preview" "$work/SCORES$k.RIP" "$work/scores-rip-$k.png"
    cmp -s "$work/scores-rip-$k.png" "$work/whole-$k.png" || {
        echo "SCORES$k.RIP draws otherwise than screen $k of SCORES.RIP" >&2
        status=1
    }
done
for picture in scores-ans scores-txt scores-rip-1 scores-rip-2 scores-rip-3; do
    if [ $check = yes ]; then
        cmp -s "$work/$picture.png" "$top/docs/$picture.png" || {
            echo "docs/$picture.png differs from what this build writes: run docs/pictures.sh" >&2
            status=1
        }
    else
        cp "$work/$picture.png" "$top/docs/"
    fi
done
if [ -e "$work/whole-4.png" ]; then
    echo "the RIPscrip bulletin has more than three screens" >&2
    exit 1
fi
[ $check = yes ] && [ $status = 0 ] && echo "pictures match the bulletins"
exit $status
