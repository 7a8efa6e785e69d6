#!/usr/bin/env bash
# Builds PLORGRAF as the Debian package's build links it, the C library
# dynamically and the C++ runtime into the binary, for bench/run.sh:
#
#   bench/package-build.sh DIRECTORY
#
# It configures DIRECTORY with -DPLORGRAF_STATIC_LIBC=OFF and the package's
# compiler and linker flags (dpkg-buildflags with hardening=+all, as
# debian/rules has them; where dpkg-buildflags is missing, -O2 and the same
# hardening by hand), and builds. Where that option is not there yet, the
# build comes out fully static; the program is then linked once more from
# the same objects, by the link command CMake wrote with -static put
# aside, so that the benchmark can measure the package's way of linking.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: bench/package-build.sh DIRECTORY}
if command -v dpkg-buildflags > /dev/null; then
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    ldflags=$(dpkg-buildflags --get LDFLAGS)
else
    cxxflags="-O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2"
    ldflags="-Wl,-z,relro,-z,now"
fi
cmake -S "$top" -B "$out" -DBUILD_TESTING=OFF -DPLORGRAF_STATIC_LIBC=OFF -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$out" -j"$(nproc)" --target plorgraf >/dev/null
if ! readelf -l "$out/plorgraf" | grep -q 'program interpreter'; then
    link="$out/CMakeFiles/plorgraf.dir/link.txt"
    grep -q -- ' -static ' "$link" || { echo "bench/package-build.sh: no -static in $link" >&2; exit 1; }
    echo "bench/package-build.sh: PLORGRAF_STATIC_LIBC is not an option of this tree;" \
         "linking by hand with the C library dynamic" >&2
    (cd "$out" && eval "$(sed 's/ -static / -static-libstdc++ -static-libgcc -Wl,-z,relro,-z,now /' "$link")")
fi
readelf -d "$out/plorgraf" | grep NEEDED
