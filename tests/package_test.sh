#!/usr/bin/env bash
# Builds the Debian package of a build directory and checks what it holds:
# the program, the manual page and the sample data, and that the packaged
# program writes from the packaged samples the same bulletins as the build.
#
#   tests/package_test.sh BUILD_DIRECTORY
#
# For a cross build, PLORGRAF_EMULATOR runs its programs (qemu-user) and
# PLORGRAF_DEBIAN_ARCHITECTURE is the package's architecture; without it,
# the host's.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" > cpack.log) || {
    cat "$work/cpack.log"
    exit 1
}
deb=$(ls "$work"/plorgraf_*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | sort > "$work/contents"
for path in /usr/bin/plorgraf /usr/share/man/man1/plorgraf.1 /usr/share/doc/plorgraf/README.md \
            /usr/share/doc/plorgraf/examples/PLORGRAF.CFG /usr/share/doc/plorgraf/examples/PLORIX.MB4 \
            /usr/share/doc/plorgraf/examples/PALLTIME.DAT /usr/share/doc/plorgraf/examples/PLORIX.SCR \
            /usr/share/doc/plorgraf/examples/WORDHIGH.DAT; do
    grep -qx "$path" "$work/contents" || { echo "package lacks $path"; cat "$work/contents"; exit 1; }
done
architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$architecture" = "${PLORGRAF_DEBIAN_ARCHITECTURE:-$(dpkg --print-architecture)}" ] ||
    { echo "package for $architecture"; exit 1; }
dpkg-deb -x "$deb" "$work/root"

# The manual page renders without a warning.
groff -man -ww -z "$work/root/usr/share/man/man1/plorgraf.1"

# The packaged program on the packaged samples.
cp -r "$work/root/usr/share/doc/plorgraf/examples" "$work/run"
(cd "$work/run" && ${PLORGRAF_EMULATOR:-} "$work/root/usr/bin/plorgraf" > out 2> err)
[ ! -s "$work/run/out" ] && [ ! -s "$work/run/err" ] || { cat "$work/run/out" "$work/run/err"; exit 1; }

# The same bulletins as the build's own program writes from the sources' samples.
"$(dirname "$0")/../examples/copy-to.sh" "$work/ref"
(cd "$work/ref" && ${PLORGRAF_EMULATOR:-} "$build/plorgraf" > /dev/null)
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
    cmp "$work/ref/$f" "$work/run/$f"
done
echo "package holds a working plorgraf"
