#!/usr/bin/env bash
# The sample systemd units as shipped: they pass systemd-analyze verify,
# the service's exposure (systemd-analyze security --offline=true) is at
# most 2.0, every system call of a real run of the program is one the
# service's SystemCallFilter= allows, and the path unit watches exactly
# the four score files in the service's WorkingDirectory.
#
#   tests/units_test.sh PROGRAM SOURCE_DIRECTORY [--sanitized]
#
# --sanitized: the program is a sanitizer build, whose runtime makes system
# calls of its own and cannot run under strace; its calls are not checked.
#
# No systemd runs here as the service manager, so the units are not
# started: what is checked is what can be checked without one. A missing
# tool (systemd-analyze, strace) ends the test with status 77, skipped.
set -euo pipefail
program=$1
top=$2
sanitized=${3:-}
skipped=77
command -v systemd-analyze > /dev/null ||
    { echo "skipped: the units test needs systemd-analyze (Debian: systemd)"; exit $skipped; }
work=$(mktemp -d)
# Only this shell removes it: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs,
# and a signal meant for the command would remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || rm -rf "$work"' EXIT
failed=0
bad() { echo "FAIL: $*"; failed=1; }

# verify, with the program under test where the installed one would be;
# the manual page is not installed here (the package test checks it).
sed "s|^ExecStart=/usr/bin/plorgraf$|ExecStart=$program|" "$top/examples/plorgraf.service" \
    > "$work/plorgraf.service"
cp "$top/examples/plorgraf.timer" "$top/examples/plorgraf.path" "$work/"
verified=$(cd "$work" && systemd-analyze verify --man=no plorgraf.service plorgraf.timer plorgraf.path 2>&1) ||
    true
[ -z "$verified" ] || bad "systemd-analyze verify: $verified"

exposure=$(systemd-analyze security --offline=true "$work/plorgraf.service" 2>&1 |
           sed -n 's/^→ Overall exposure level for plorgraf.service: \([0-9.]*\) .*/\1/p')
if [ -z "$exposure" ]; then
    bad "systemd-analyze security gave no exposure"
elif awk -v e="$exposure" 'BEGIN { exit !(e > 2.0) }'; then
    bad "exposure $exposure, above 2.0"
else
    echo "exposure $exposure"
fi

# The path unit: the four score files, in the game's directory.
directory=$(sed -n 's/^WorkingDirectory=//p' "$top/examples/plorgraf.service")
watched=$(sed -n 's/^PathChanged=//p' "$top/examples/plorgraf.path" | sort | tr '\n' ' ')
wanted=$(printf "$directory/%s\n" PALLTIME.DAT PLORIX.MB4 PLORIX.SCR WORDHIGH.DAT | sort | tr '\n' ' ')
[ "$watched" = "$wanted" ] || bad "plorgraf.path watches '$watched', not '$wanted'"
grep -qx 'Unit=plorgraf.service' "$top/examples/plorgraf.path" || bad "plorgraf.path does not start plorgraf.service"

# The system calls a filter allows: its groups expanded, one name a line.
expand() {
    local item
    for item in "$@"; do
        if [[ $item == @* ]]; then
            expand $(systemd-analyze syscall-filter "$item" | sed -e '1d' -e 's/#.*//' | tr -s ' \t' '\n\n')
        elif [ -n "$item" ]; then
            echo "$item"
        fi
    done
}
if [ "$sanitized" = --sanitized ]; then
    echo "not checked: the system calls of a sanitizer build, whose runtime makes its own"
elif command -v strace > /dev/null; then
    allowed=() denied=()
    while IFS= read -r filter; do
        if [[ $filter == ~* ]]; then denied+=(${filter#\~}); else allowed+=($filter); fi
    done < <(sed -n 's/^SystemCallFilter=//p' "$top/examples/plorgraf.service")
    expand "${allowed[@]}" | sort -u > "$work/allowed"
    [ ${#denied[@]} -eq 0 ] || { expand "${denied[@]}" | sort -u > "$work/denied"; comm -23 "$work/allowed" "$work/denied" > "$work/a" && mv "$work/a" "$work/allowed"; }
    # A full run over an earlier run's bulletins, and a failing one; runs
    # that make and then keep a history, with the hall of fame bulletins.
    mkdir "$work/game"
    cp "$top"/examples/PLORIX.MB4 "$top"/examples/PALLTIME.DAT "$top"/examples/PLORIX.SCR \
       "$top"/examples/WORDHIGH.DAT "$work/game/"
    sed 's|^\.\./build/||' "$top/examples/PLORGRAF.CFG" > "$work/game/PLORGRAF.CFG"
    { cat "$work/game/PLORGRAF.CFG"
      printf '[plorgraf]\nhistory = FAME.DB\nfame-ansi = FAME.ANS\nfame-plain = FAME.TXT\nfame-rip = FAME.RIP\n'
    } > "$work/game/FAME.CFG"
    (cd "$work/game" && "$program" && strace -f -qq -o "$work/trace" "$program" &&
     strace -f -qq -o "$work/trace-missing" "$program" MISSING.CFG 2> /dev/null) || [ -s "$work/trace-missing" ] ||
        bad "the program did not run"
    history=
    if grep -q 'this build of PLORGRAF keeps no history' "$program"; then
        echo "not checked: the calls of a run with a history (this build keeps none)"
    elif (cd "$work/game" && strace -f -qq -o "$work/trace-made" "$program" FAME.CFG &&
          strace -f -qq -o "$work/trace-kept" "$program" FAME.CFG); then
        history=$(ls "$work"/trace-made "$work"/trace-kept)
    else
        bad "the runs with a history failed"
    fi
    cat "$work/trace" "$work/trace-missing" $history | sed -n 's/^[0-9]* *\([a-z_0-9]*\)(.*/\1/p' | sort -u > "$work/called"
    outside=$(comm -23 "$work/called" "$work/allowed" | tr '\n' ' ' || true)
    if [ -n "$outside" ]; then
        bad "the program calls what the service's SystemCallFilter= refuses: $outside"
    else
        echo "system calls of a run: $(wc -l < "$work/called") kinds, all allowed"
    fi
else
    echo "skipped: the system calls a run makes, against the filter (strace; Debian: strace)"
    [ $failed = 1 ] || exit $skipped
fi
# No service manager runs here to start the service, so its main confinement
# is set up by hand: a file system read-only but for the bulletins'
# directory (ProtectSystem=strict, ReadWritePaths=), an unprivileged user,
# no capabilities, no new privileges. The run writes its bulletins, and a
# bulletin outside that directory fails as read-only.
if [ "$(id -u)" = 0 ] && command -v unshare > /dev/null && command -v setpriv > /dev/null &&
   unshare --mount true 2> /dev/null; then
    confined=$work/confined
    mkdir -p "$confined/game" "$confined/bulletins"
    chmod 755 "$work" "$confined" "$confined/game"
    cp "$top"/examples/PLORIX.MB4 "$top"/examples/PALLTIME.DAT "$top"/examples/PLORIX.SCR \
       "$top"/examples/WORDHIGH.DAT "$confined/game/"
    sed "s|^\.\./build/|$confined/bulletins/|" "$top/examples/PLORGRAF.CFG" > "$confined/game/PLORGRAF.CFG"
    sed "s|^\.\./build/SCORES.TXT|SCORES.TXT|; s|^\.\./build/|$confined/bulletins/|" "$top/examples/PLORGRAF.CFG" \
        > "$confined/game/OUTSIDE.CFG"
    chmod -R a+r "$confined/game"
    echo "an earlier bulletin" > "$confined/bulletins/SCORES.ANS"
    chown -R nobody "$confined/bulletins"
    confine() {
        unshare --mount sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro / && cd "$2" && shift 2 &&
            exec setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs --bounding-set=-all \
                 --inh-caps=-all "$@"' sh "$confined/bulletins" "$confined/game" "$@"
    }
    if ! confine "$program" > "$work/confined.out" 2>&1; then
        bad "the confined run failed: $(cat "$work/confined.out")"
    else
        mkdir "$work/reference"
        cp "$confined"/game/*.* "$work/reference/"
        sed 's|^\.\./build/||' "$top/examples/PLORGRAF.CFG" > "$work/reference/PLORGRAF.CFG"
        (cd "$work/reference" && "$program")
        for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
            cmp -s "$work/reference/$f" "$confined/bulletins/$f" || bad "the confined run's $f differs"
        done
    fi
    confine "$program" OUTSIDE.CFG > "$work/outside.out" 2>&1 && bad "a bulletin outside the writable directory was written"
    grep -q 'Error Opening SCORES.TXT file for Output ...... Aborting! (the directory . refuses new files: Read-only file system)' "$work/outside.out" ||
        bad "a bulletin outside the writable directory: $(cat "$work/outside.out")"
    [ $failed = 1 ] || echo "confined as the service (read-only but for the bulletins, as nobody, no capabilities): the same bulletins"
else
    echo "skipped: the confined run (needs root, unshare and setpriv; Debian: util-linux)"
fi
[ $failed = 0 ] && echo "the units pass systemd-analyze; exposure at most 2.0; the filter allows the program's calls"
[ $failed = 0 ]
