#!/usr/bin/env bash
# Draws the sample bulletins as the README shows them, with the project's
# own plorgraf-preview: the ANSI and plain-text bulletins as an 80-column
# terminal shows them, and the RIPscrip bulletin's three screen files
# (screen-files = yes: SCORES1.RIP to SCORES3.RIP) as a RIPscrip terminal
# shows each, which is also each screen of the whole bulletin; and the
# ANSI hall of fame bulletin of a year's history made here by the test
# program history_tool (its champions and holders are this script's).
#
#   docs/pictures.sh [--check] [build-directory]
#
# Without --check it writes docs/scores-ans.png, docs/scores-txt.png,
# docs/scores-rip-1.png to -3.png and docs/fame-ans.png; with it, it fails when those differ from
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
pictures="scores-ans scores-txt scores-rip-1 scores-rip-2 scores-rip-3"
tool=$build/tests/history_tool
if [ -x "$tool" ]; then
    # A year of champions, and three holders of the all-time record in turn.
    names=("Quinn Q. Zyzzyva" "Bartholomew Higgins" "Ada of the Lake" "The Wordsmith of Elm Street"
           "Olu Adeyemi" "Marguerite Okonkwo" "Sven Lundqvist" "Priya Raman" "Dot Matrix" "Hamish Bell"
           "Ines Carvalho" "Kim Nguyen")
    for m in $(seq 1 12); do
        holder="The Wordsmith of Elm Street|1893|402776|3|14|2019"
        [ "$m" -lt 5 ] || holder="Zo\x89 Quinn|1920|405112|5|2|2026"
        [ "$m" -lt 9 ] || holder="Ada of the Lake|2210|411023|9|30|2026"
        next=$((m % 12 + 1)) year=$((2026 + m / 12))
        ${PLORGRAF_EMULATOR:-} "$tool" record "$work" FAME.DB \
            "${names[m - 1]}|$((150 + 7 * m))|$((40000 + 731 * m))|$m|28|2026" "$(printf "$holder")" \
            "$(printf '%04d-%02d-01T21:00:05' $year $next)" || exit 1
    done
    printf 'history = FAME.DB\nfame-ansi = FAME.ANS\n' >> "$work/PLORGRAF.CFG"
    pictures="$pictures fame-ans"
fi
(cd "$work" && ${PLORGRAF_EMULATOR:-} "$build/plorgraf" > /dev/null)
[ ! -e "$work/FAME.ANS" ] || "$preview" "$work/FAME.ANS" "$work/fame-ans.png"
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
for picture in $pictures; do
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
