#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage, in a copy
# of the sources inside OUT, so that nothing is written beside the source
# tree (dpkg-buildpackage puts the packages in the parent directory):
#
#   packaging/build-deb.sh OUT [ARCHITECTURE] [dpkg-buildpackage options]
#
# ARCHITECTURE (arm64, armhf, armel) cross-builds with Debian's
# crossbuild-essential-ARCHITECTURE and the target's C library
# (dpkg --add-architecture ARCHITECTURE; apt-get update; apt-get install
# libc6-dev:ARCHITECTURE), without the plorgraf-preview package. The sources are the files git tracks, or the
# tree without its build directories where there is no git. The packages
# end up in OUT, with the build's log OUT/build.log; when the build fails,
# the output of every test that failed in it is printed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: packaging/build-deb.sh OUT [ARCHITECTURE] [dpkg-buildpackage options]}
shift
architecture=
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    architecture=$1
    shift
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
source_dir=$out/plorgraf
rm -rf "$source_dir"
mkdir "$source_dir"
if git -C "$top" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    (cd "$top" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -xf - -C "$source_dir"
else
    tar -C "$top" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$source_dir"
fi
options=(-us -uc -b)
# plorgraf-preview is built for the build machine only (debian/rules).
[ -z "$architecture" ] || options+=(-a "$architecture" --build-profiles=pkg.plorgraf.nopreview)
if ! (cd "$source_dir" && dpkg-buildpackage "${options[@]}" "$@") > "$out/build.log" 2>&1; then
    # The output of every test that failed (ctest --verbose writes each
    # line of a test's output after its number: "58: [  FAILED  ] ..."),
    # then the end of the log.
    failed=$(sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*\([0-9][0-9]*\) - .*/\1/p' "$out/build.log")
    for n in $failed; do
        echo "--- the output of test $n:"
        grep "^$n: " "$out/build.log"
    done
    tail -n 60 "$out/build.log"
    echo "packaging/build-deb.sh: dpkg-buildpackage ${options[*]} $* failed; the whole log is $out/build.log" >&2
    exit 1
fi
rm -rf "$source_dir"
ls "$out"/*.deb
