#!/usr/bin/env bash
# Runs a cross-built program under qemu-user on the sample data, on score
# files that try the decoding (negative dates, counts above 2^31, entries
# cut short, names and words without a terminator, bytes above 127, a list
# larger than 4 GiB) and on a few failures, and holds everything it writes,
# and what this machine's program writes from the same files, to the
# committed expected bytes in tests/cross_expected/: every bulletin,
# standard output, standard error and the exit status, byte for byte. When
# the build directory holds its Debian package, the packaged program is run
# on the packaged samples too.
#
#   tests/cross_blackbox.sh CROSS_BUILD_DIRECTORY NATIVE_PLORGRAF [EMULATOR]
#   tests/cross_blackbox.sh --record NATIVE_PLORGRAF
#
# NATIVE_PLORGRAF is build/plorgraf of a native build; the score files are
# made by its tests/make_score_cases, so both programs read the same bytes.
# EMULATOR is the command that runs the cross-built program, for example
# "qemu-aarch64 -L /usr/aarch64-linux-gnu" ("env" runs a native build as
# the cross one); without it, the qemu program and the triple that the cross
# build's cache names. --record writes the native program's results as the
# expected bytes, for a change that means to change them: review the diff.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
expected=$top/tests/cross_expected
record=false
if [ "$1" = --record ]; then
    record=true
    shift
    set -- "$(dirname "$1")" "$1" env
fi
cross=$(cd "$1" && pwd)
native=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
cached() { sed -n "s|^$1:[A-Z]*=||p" "$cross/CMakeCache.txt"; }
if [ $# -ge 3 ]; then
    read -r -a emulator <<< "$3"
else
    triple=$(basename "$(cached CMAKE_CXX_COMPILER)" | sed 's/-g++$//')
    emulator=("$(cached PLORGRAF_QEMU)" -L "/usr/$triple")
fi
# What a run leaves that is compared: the bulletins, the output, the status.
results="SCORES.ANS SCORES.TXT SCORES.RIP A.ANS T.TXT R.RIP .stdout .stderr .status"
work=$(mktemp -d)
# Only this shell removes it: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs,
# and a signal meant for the command would remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || rm -rf "$work"' EXIT
passed=0
failed=0

ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAILED: $1"; }

# Runs a program in a directory, keeping its output and status there.
run_in() {
    local dir=$1
    shift
    local status=0
    (cd "$dir" && "$@" > .stdout 2> .stderr < /dev/null) || status=$?
    echo "$status" > "$dir/.status"
    # Standard error names the run's directory where it looked for a file
    # that is not there; it differs from run to run.
    sed -i "s|$(cd "$dir" && pwd -P)|<run directory>|g" "$dir/.stderr"
}

# Whether a run's directory holds exactly the expected results: each file
# there byte for byte, and none of the others.
matches() { # RUN-DIRECTORY EXPECTED-DIRECTORY
    local f
    for f in $results; do
        if [ -e "$2/$f" ]; then
            cmp -s "$2/$f" "$1/$f" || { echo "$f differs"; return 1; }
        elif [ -e "$1/$f" ]; then
            echo "$f was not expected"
            return 1
        fi
    done
}

# Copies a prepared directory twice, runs the native program in one copy
# and the cross-built one in the other, and holds each to the expected
# results.
compare() {
    local name=$1 input=$2
    shift 2
    cp -r "$input" "$work/native-$name"
    cp -r "$input" "$work/cross-$name"
    run_in "$work/native-$name" "$native" "$@"
    if $record; then
        rm -rf "${expected:?}/$name"
        mkdir -p "$expected/$name"
        for f in $results; do
            [ ! -e "$work/native-$name/$f" ] || cp "$work/native-$name/$f" "$expected/$name/"
        done
        ok "$name: recorded"
        return
    fi
    run_in "$work/cross-$name" "${emulator[@]}" "$cross/plorgraf" "$@"
    local native_says cross_says
    if ! native_says=$(matches "$work/native-$name" "$expected/$name"); then
        bad "$name: the native program: $native_says"
    elif ! cross_says=$(matches "$work/cross-$name" "$expected/$name"); then
        bad "$name: the cross-built program: $cross_says"
    else
        ok "$name: the expected bulletins, output and status (exit $(cat "$expected/$name/.status"))"
    fi
}

"${emulator[0]}" --version > /dev/null || { echo "no emulator: ${emulator[*]}"; exit 1; }

# The sample data, and the decoding cases on the sample configuration.
"$top/examples/copy-to.sh" "$work/sample" "$(dirname "$native")"
compare sample "$work/sample"
mkdir "$work/cases"
cases=$("$(dirname "$native")/tests/make_score_cases" "$work/cases")
for c in $cases; do
    "$top/examples/copy-to.sh" "$work/in-$c" "$(dirname "$native")"
    cp "$work/cases/$c"/* "$work/in-$c"/
    compare "$c" "$work/in-$c"
done

# A list file of 4 GiB (sparse: it takes no disk), more than a 32-bit file
# offset reaches: its first entries are read as from a small one.
"$top/examples/copy-to.sh" "$work/in-huge-list" "$(dirname "$native")"
truncate -s 4G "$work/in-huge-list/PLORIX.SCR"
compare huge-list "$work/in-huge-list"

# No score files at all: the default records and every message.
mkdir "$work/in-no-scores"
sed 's|^\.\./build/||' "$top/examples/PLORGRAF.CFG" > "$work/in-no-scores/PLORGRAF.CFG"
compare no-score-files "$work/in-no-scores"

# A configuration of another name with CR LF line ends, a header and a
# footer with bytes above 127 and an end-of-file byte, given as the argument.
mkdir "$work/in-config"
"$top/examples/copy-to.sh" "$work/in-config" "$(dirname "$native")"
{
    printf 'A.ANS\r\nT.TXT\r\nR.RIP\r\n44\r\n'
    printf '%s\r\n' 0 31 1 31 0 35 1 35 0 32 1 36 1 33 0 37
    printf '\xB0\xB1\xB2 Welcome \xDB\r\n\xC9\xCD\xBB bye\r\n\x1Aignored\r\n'
} > "$work/in-config/OTHER.CFG"
compare other-configuration "$work/in-config" OTHER.CFG

# Fatal failures: no configuration, and a bulletin that cannot be opened.
mkdir "$work/in-no-config"
compare no-configuration "$work/in-no-config"
"$top/examples/copy-to.sh" "$work/in-bad-bulletin" "$(dirname "$native")"
sed -i 's|^SCORES.TXT$|missing/SCORES.TXT|' "$work/in-bad-bulletin/PLORGRAF.CFG"
compare bulletin-cannot-be-opened "$work/in-bad-bulletin"

# The Debian package: its architecture, and its program on its own samples.
debs=("$cross"/plorgraf_*.deb)
$record && debs=(none)
deb=${debs[0]}
if [ -e "$deb" ]; then
    architecture=$(dpkg-deb -f "$deb" Architecture)
    expected=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$cross/CPackConfig.cmake")
    dpkg-deb -x "$deb" "$work/root"
    cp -r "$work/root/usr/share/doc/plorgraf/examples" "$work/packaged"
    run_in "$work/packaged" "${emulator[@]}" "$work/root/usr/bin/plorgraf"
    same=yes
    for f in SCORES.ANS SCORES.TXT SCORES.RIP .stdout .stderr .status; do
        cmp -s "$expected/sample/$f" "$work/packaged/$f" || same=no
    done
    [ -n "$expected" ] && [ "$architecture" = "$expected" ] && [ $same = yes ] &&
        ok "package $(basename "$deb"): $architecture, its program on its samples matches" ||
        bad "package $(basename "$deb"): architecture $architecture (build's: $expected), same bulletins: $same"
else
    echo "no package in $cross: none checked"
fi

echo "$passed passed, $failed failed"
[ $failed = 0 ]
