#!/usr/bin/env bash
# Checks the Debian package of a build directory's sources: what it holds
# (the program, the compressed manual page and README, the pictures,
# copyright and changelog, the sample data and systemd units), that it
# depends on the C library and not on the C++ runtime linked into it, that
# the packaged program writes from the packaged samples the same bulletins
# as the build, that its units pass systemd-analyze and that lintian finds
# no error and no warning.
#
#   tests/package_test.sh BUILD_DIRECTORY
#
# PLORGRAF_PACKAGE, when set, names the package to check, built from the
# same sources for the build's architecture (CI builds each once with
# packaging/build-deb.sh). Without it the package is built here, with
# packaging/build-deb.sh (dpkg-buildpackage, its tests left to this
# suite), in a scratch directory.
#
# A missing tool ends the test with status 77, which ctest reports as
# skipped; the output says which tool and what was not checked.
#
# For a cross build, PLORGRAF_EMULATOR runs its programs (qemu-user) and
# PLORGRAF_DEBIAN_ARCHITECTURE is the package's architecture; without it,
# the host's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
skipped=77
architecture=${PLORGRAF_DEBIAN_ARCHITECTURE:-$(dpkg --print-architecture 2>/dev/null || true)}

missing=()
tools=(dpkg-deb:dpkg file:file groff:groff-base gzip:gzip)
[ -n "${PLORGRAF_PACKAGE:-}" ] || tools+=(dpkg-buildpackage:dpkg-dev dh:debhelper cmake:cmake)
for tool in "${tools[@]}"; do
    command -v "${tool%%:*}" > /dev/null || missing+=("${tool%%:*} (Debian: ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: the package test needs ${missing[*]}"
    exit $skipped
fi

work=$(mktemp -d)
# Only this shell removes it: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs,
# and a signal meant for the command would remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || rm -rf "$work"' EXIT

if [ -n "${PLORGRAF_PACKAGE:-}" ]; then
    deb=$PLORGRAF_PACKAGE
    [ -f "$deb" ] || { echo "PLORGRAF_PACKAGE: no package at $deb"; exit 1; }
else
    cross=()
    if [ "$architecture" != "$(dpkg --print-architecture)" ]; then
        # dpkg-shlibdeps takes the Depends from the target's C library.
        dpkg-query -W "libc6:$architecture" > /dev/null 2>&1 || {
            echo "skipped: a package for $architecture needs its C library (dpkg --add-architecture $architecture;" \
                 "apt-get update; apt-get install libc6:$architecture crossbuild-essential-$architecture)"
            exit $skipped
        }
        cross=("$architecture")
    fi
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$top/packaging/build-deb.sh" "$work/package" \
        "${cross[@]}" > /dev/null
    deb=$(ls "$work"/package/plorgraf_*_"$architecture".deb)
fi
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | sort > "$work/contents"
doc=/usr/share/doc/plorgraf
for path in /usr/bin/plorgraf /usr/share/man/man1/plorgraf.1.gz \
            $doc/README.md.gz $doc/docs/scores-ans.png $doc/docs/scores-txt.png \
            $doc/docs/scores-web.png $doc/docs/plorgraf.schema.json \
            $doc/copyright $doc/changelog.Debian.gz \
            $doc/examples/PLORGRAF.CFG $doc/examples/PLORIX.MB4 $doc/examples/PALLTIME.DAT \
            $doc/examples/PLORIX.SCR $doc/examples/WORDHIGH.DAT \
            $doc/examples/plorgraf.service $doc/examples/plorgraf.timer $doc/examples/plorgraf.path; do
    grep -qx "$path" "$work/contents" || { echo "package lacks $path"; cat "$work/contents"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] ||
    { echo "package for $(dpkg-deb -f "$deb" Architecture), not $architecture"; exit 1; }
dpkg-deb -x "$deb" "$work/root"

# Depends comes from the binary: the C library, and nothing for the C++
# runtime, which is linked in; and SQLite, said by hand, which the history
# loads when a run opens one (no link shows it).
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends =~ ^libc6\ \(\>=\ [0-9.]+\),\ libsqlite3-0\ \(\>=\ 3\.7\.17\)$ ]] ||
    { echo "unexpected Depends: $depends"; exit 1; }

# The README as Debian ships it, compressed, and the same text.
gzip -dc "$work/root$doc/README.md.gz" | cmp - "$top/README.md"

# The changelog's latest entry is this package's version.
version=$(dpkg-deb -f "$deb" Version)
entry=$(gzip -dc "$work/root$doc/changelog.Debian.gz" | head -n 1)
[[ $entry == "plorgraf ($version) "* ]] || { echo "changelog starts '$entry', package is $version"; exit 1; }

# The manual page renders without a warning.
gzip -dc "$work/root/usr/share/man/man1/plorgraf.1.gz" | groff -man -ww -z

# The README's pictures are the ones in the sources.
for kind in ans txt; do
    cmp "$top/docs/scores-$kind.png" "$work/root$doc/docs/scores-$kind.png"
done

# The packaged program on the packaged samples.
cp -r "$work/root$doc/examples" "$work/run"
(cd "$work/run" && ${PLORGRAF_EMULATOR:-} "$work/root/usr/bin/plorgraf" > out 2> err)
[ ! -s "$work/run/out" ] && [ ! -s "$work/run/err" ] || { cat "$work/run/out" "$work/run/err"; exit 1; }

# The same bulletins as the build's own program writes from the sources' samples.
"$top/examples/copy-to.sh" "$work/ref" "$build"
(cd "$work/ref" && ${PLORGRAF_EMULATOR:-} "$build/plorgraf" > /dev/null)
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
    cmp "$work/ref/$f" "$work/run/$f"
done

# The packaged program loads SQLite only for a run with a history, and
# keeps one then (the loader's own word on what it loads).
if [ -z "${PLORGRAF_EMULATOR:-}" ]; then
    (cd "$work/run" && LD_DEBUG=files "$work/root/usr/bin/plorgraf" 2> loads > /dev/null)
    ! grep -q 'libsqlite3' "$work/run/loads" || { echo "a run without a history loads SQLite"; exit 1; }
    { cat "$work/run/PLORGRAF.CFG"; printf '[plorgraf]\nhistory = FAME.DB\nfame-plain = FAME.TXT\n'; } > "$work/run/FAME.CFG"
    (cd "$work/run" && LD_DEBUG=files "$work/root/usr/bin/plorgraf" FAME.CFG 2> loads > /dev/null) ||
        { grep -v '^ *[0-9]*:' "$work/run/loads"; exit 1; }
    grep -q 'file=libsqlite3.so.0 .*generating link map' "$work/run/loads" && [ -s "$work/run/FAME.TXT" ] ||
        { echo "a run with a history did not load SQLite or keep it"; exit 1; }
fi

not_checked=()

# The sample units, with the packaged program where the installed one
# would be, and their Documentation= found in the packaged manual page.
if command -v systemd-analyze > /dev/null && command -v man > /dev/null; then
    mkdir "$work/units"
    sed "s|^ExecStart=/usr/bin/plorgraf$|ExecStart=$work/root/usr/bin/plorgraf|" \
        "$work/root$doc/examples/plorgraf.service" > "$work/units/plorgraf.service"
    grep -q "^ExecStart=$work/root/usr/bin/plorgraf$" "$work/units/plorgraf.service" || {
        echo "plorgraf.service does not start /usr/bin/plorgraf"
        exit 1
    }
    cp "$work/root$doc/examples/plorgraf.timer" "$work/root$doc/examples/plorgraf.path" "$work/units/"
    verified=$(cd "$work/units" && MANPATH="$work/root/usr/share/man" \
               systemd-analyze verify plorgraf.service plorgraf.timer plorgraf.path 2>&1) &&
        [ -z "$verified" ] || { echo "systemd-analyze verify:"; echo "$verified"; exit 1; }
else
    not_checked+=("the systemd units (systemd-analyze, man; Debian: systemd, man-db)")
fi

# Every tag lintian knows; an error or a warning fails.
if command -v lintian > /dev/null; then
    status=0
    lintian --display-info --pedantic --display-experimental --fail-on error,warning "$deb" > "$work/lintian" 2>&1 ||
        status=$?
    grep -v '^running with root privileges' "$work/lintian" || true
    [ $status -eq 0 ] || { echo "lintian: status $status"; exit 1; }
else
    not_checked+=("Debian's practice (lintian; Debian: lintian)")
fi

if [ ${#not_checked[@]} -gt 0 ]; then
    printf -v list '%s; ' "${not_checked[@]}"
    echo "skipped: the package is good, but not checked: ${list%; }"
    exit $skipped
fi
echo "package holds a working plorgraf and passes lintian"
