#!/usr/bin/env bash
# Builds the Debian package of a build directory's sources and checks it:
# what it holds (the program, the compressed manual page, the README with
# its pictures, copyright and changelog, the sample data and systemd
# units), that it depends on the C library and not on the C++ runtime
# linked into it, that the packaged program writes from the packaged
# samples the same bulletins as the build, that its units pass
# systemd-analyze and that lintian finds no error and no warning.
#
#   tests/package_test.sh BUILD_DIRECTORY
#
# The package links the C library dynamically. A build directory that
# links it statically (the default release build) or is no release build
# (sanitizers) is packaged from a package build of the same sources, made
# in a scratch directory. PLORGRAF_PACKAGE, when set, names a package
# already built from the same sources for this machine (CI builds it
# once): that package is checked and none is made, except for a cross
# build (a toolchain file), which makes its own.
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

missing=()
for tool in cmake:cmake cpack:cmake dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file groff:groff-base \
            gzip:gzip; do
    command -v "${tool%%:*}" > /dev/null || missing+=("${tool%%:*} (Debian: ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: the package test needs ${missing[*]}"
    exit $skipped
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
# A cross build's package holds its static program as it is.
cross=$([ -n "$(cache_value CMAKE_TOOLCHAIN_FILE)" ] && [ -n "${PLORGRAF_DEBIAN_ARCHITECTURE:-}" ] && echo yes || true)
if [ -n "${PLORGRAF_PACKAGE:-}" ] && [ -z "$(cache_value CMAKE_TOOLCHAIN_FILE)" ]; then
    deb=$PLORGRAF_PACKAGE
    [ -f "$deb" ] || { echo "PLORGRAF_PACKAGE: no package at $deb"; exit 1; }
else
    package_build=$build
    if [ -z "$cross" ] && { [ "$(cache_value PLORGRAF_STATIC_LIBC)" != OFF ] ||
       [ "$(cache_value PLORGRAF_SANITIZE)" = ON ] || [ "$(cache_value CMAKE_BUILD_TYPE)" != Release ]; }; then
        package_build=$work/build
        options=(-DPLORGRAF_STATIC_LIBC=OFF -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
                 "-DCMAKE_CXX_COMPILER=$(cache_value CMAKE_CXX_COMPILER)")
        toolchain=$(cache_value CMAKE_TOOLCHAIN_FILE)
        [ -z "$toolchain" ] || options+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
        { cmake -S "$top" -B "$package_build" "${options[@]}" &&
          cmake --build "$package_build" -j "$(nproc)"; } > "$work/build.log" 2>&1 || {
            cat "$work/build.log"
            exit 1
        }
    fi

    mkdir "$work/package"
    (cd "$work/package" && cpack -G DEB --config "$package_build/CPackConfig.cmake" > cpack.log 2>&1) || {
        cat "$work/package/cpack.log"
        exit 1
    }
    deb=$(ls "$work"/package/plorgraf_*.deb)
fi
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | sort > "$work/contents"
doc=/usr/share/doc/plorgraf
for path in /usr/bin/plorgraf /usr/share/man/man1/plorgraf.1.gz \
            $doc/README.md $doc/docs/scores-ans.png $doc/docs/scores-txt.png \
            $doc/copyright $doc/changelog.Debian.gz \
            $doc/examples/PLORGRAF.CFG $doc/examples/PLORIX.MB4 $doc/examples/PALLTIME.DAT \
            $doc/examples/PLORIX.SCR $doc/examples/WORDHIGH.DAT \
            $doc/examples/plorgraf.service $doc/examples/plorgraf.timer; do
    grep -qx "$path" "$work/contents" || { echo "package lacks $path"; cat "$work/contents"; exit 1; }
done
architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$architecture" = "${PLORGRAF_DEBIAN_ARCHITECTURE:-$(dpkg --print-architecture)}" ] ||
    { echo "package for $architecture"; exit 1; }
dpkg-deb -x "$deb" "$work/root"

# Depends comes from the binary: the C library, and nothing for the C++
# runtime, which is linked in.
depends=$(dpkg-deb -f "$deb" Depends)
if [ -n "$cross" ]; then
    [ -z "$depends" ] || { echo "a cross-built package depends on $depends"; exit 1; }
else
    [[ $depends =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] || { echo "unexpected Depends: $depends"; exit 1; }
fi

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

not_checked=()

# The sample units, with the packaged program where the installed one would be.
if command -v systemd-analyze > /dev/null; then
    mkdir "$work/units"
    sed "s|^ExecStart=/usr/bin/plorgraf$|ExecStart=$work/root/usr/bin/plorgraf|" \
        "$work/root$doc/examples/plorgraf.service" > "$work/units/plorgraf.service"
    grep -q "^ExecStart=$work/root/usr/bin/plorgraf$" "$work/units/plorgraf.service" || {
        echo "plorgraf.service does not start /usr/bin/plorgraf"
        exit 1
    }
    cp "$work/root$doc/examples/plorgraf.timer" "$work/units/"
    verified=$(systemd-analyze verify "$work/units/plorgraf.service" "$work/units/plorgraf.timer" 2>&1) &&
        [ -z "$verified" ] || { echo "systemd-analyze verify:"; echo "$verified"; exit 1; }
else
    not_checked+=("the systemd units (systemd-analyze; Debian: systemd)")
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
