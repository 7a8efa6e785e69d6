#!/usr/bin/env bash
# Renders the sample bulletins to PNG with ansilove (Debian: ansilove), as
# the README shows them:
#
#   docs/pictures.sh [--check] [build-directory]
#
# Without --check it writes docs/scores-ans.png and docs/scores-txt.png;
# with it, it fails when those differ from what the current build writes,
# and exits 77 (skipped, for ctest) when ansilove is not installed.
set -euo pipefail
check=no
if [ "${1:-}" = --check ]; then check=yes; shift; fi
if ! command -v ansilove > /dev/null; then
    echo "skipped: ansilove is not installed (Debian: ansilove), the README's pictures are not checked"
    [ $check = yes ] && exit 77 || exit 1
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$top/examples/copy-to.sh" "$work" "$build"
(cd "$work" && ${PLORGRAF_EMULATOR:-} "$build/plorgraf" > /dev/null)
for kind in ans txt; do
    ansilove -q -t ans -o "$work/scores-$kind.png" "$work/SCORES.${kind^^}" > /dev/null
    if [ $check = yes ]; then
        cmp -s "$work/scores-$kind.png" "$top/docs/scores-$kind.png" || {
            echo "docs/scores-$kind.png differs from what this build writes: run docs/pictures.sh" >&2
            exit 1
        }
    else
        cp "$work/scores-$kind.png" "$top/docs/"
    fi
done
[ $check = yes ] && echo "pictures match the bulletins" || true
