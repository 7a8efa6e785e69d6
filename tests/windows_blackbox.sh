#!/usr/bin/env bash
# Runs the Windows program under wine in a representative set of cases and
# holds its bulletins to the Linux program's, byte for byte.
#
#   tests/windows_blackbox.sh WINDOWS_BUILD_DIRECTORY LINUX_PLORGRAF
set -euo pipefail
winbuild=$(cd "$1" && pwd)
linux=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEDEBUG=-all
wine=$(command -v wine64 || command -v wine)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAILED: $1"; }

samples() {
    "$top/examples/copy-to.sh" "$1"
}

# Runs plorgraf.exe in a directory; its status in $status, output in out, err.
windows() {
    local dir=$1
    shift
    status=0
    (cd "$dir" && "$wine" "$winbuild/plorgraf.exe" "$@" > out 2> err) || status=$?
}

# 1. A complete run with full data: the same bulletins as on Linux.
samples "$work/linux" && (cd "$work/linux" && "$linux" > /dev/null)
samples "$work/full"
windows "$work/full"
same=yes
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
    cmp -s "$work/linux/$f" "$work/full/$f" || same=no
done
[ $status = 0 ] && [ $same = yes ] && [ ! -s "$work/full/out" ] && ok "full run matches Linux" ||
    bad "full run: status $status, bulletins the same: $same"

# 2. No configuration file: status 1 and the message on standard error.
mkdir "$work/noconfig"
windows "$work/noconfig"
printf 'plorgraf: Error Opening PLORGRAF.CFG file for Input ...... Aborting!\r\n' > "$work/expected"
[ $status = 1 ] && cmp -s "$work/expected" "$work/noconfig/err" && ok "missing configuration" ||
    bad "missing configuration: status $status, stderr $(od -c "$work/noconfig/err" | head -3)"

# 3. A bulletin held by another process: an open failure, and nothing changed.
samples "$work/held"
printf 'yesterday' > "$work/held/SCORES.TXT"
printf 'ansi of yesterday' > "$work/held/SCORES.ANS"
(cd "$work/held" && "$wine" "$winbuild/tests/hold_open.exe" SCORES.TXT ready release) &
holder=$!
for _ in $(seq 600); do [ -e "$work/held/ready" ] && break; sleep 0.05; done
windows "$work/held"
touch "$work/held/release"
wait $holder || true
printf 'plorgraf: Error Opening SCORES.TXT file for Output ...... Aborting!\r\n' > "$work/expected"
[ $status = 1 ] && cmp -s "$work/expected" "$work/held/err" &&
    [ "$(cat "$work/held/SCORES.TXT")" = yesterday ] && [ "$(cat "$work/held/SCORES.ANS")" = "ansi of yesterday" ] &&
    [ ! -e "$work/held/SCORES.RIP" ] && ok "bulletin held by another process" ||
    bad "held bulletin: status $status, stderr $(cat "$work/held/err")"

# 4. A missing score file: its message on standard output, and a whole run.
samples "$work/noscores"
rm "$work/noscores/WORDHIGH.DAT"
windows "$work/noscores"
printf '\r\nError Opening Score Data File WORDHIGH.DAT\r\n' > "$work/expected"
[ $status = 0 ] && cmp -s "$work/expected" "$work/noscores/out" && ok "missing score file" ||
    bad "missing score file: status $status, stdout $(od -c "$work/noscores/out" | head -3)"

# 5. The Windows zip: its program on its own samples, as on Linux.
zip=$(ls "$winbuild"/plorgraf-*-windows-x86_64.zip 2>/dev/null | head -n 1)
if [ -n "$zip" ]; then
    mkdir "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "$zip")
    unpacked=$(ls -d "$work"/zip/plorgraf-*)
    status=0
    (cd "$unpacked/examples" && "$wine" ../plorgraf.exe > out 2> err) || status=$?
    same=yes
    for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
        cmp -s "$work/linux/$f" "$unpacked/examples/$f" || same=no
    done
    [ $status = 0 ] && [ $same = yes ] && [ -f "$unpacked/README.md" ] && ok "zip runs its samples" ||
        bad "zip: status $status, bulletins the same: $same"
else
    bad "no Windows zip in $winbuild (run cpack there)"
fi

# 6. The console screen through the Windows console, in an 80x25 terminal.
if command -v tmux > /dev/null; then
    samples "$work/console"
    rm "$work/console/PLORIX.SCR"
    server="plorgraf-wine-$$"
    tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 \
        "cd '$work/console' && '$wine' '$winbuild/plorgraf.exe'; touch done; sleep 60"
    for _ in $(seq 600); do [ -e "$work/console/done" ] && break; sleep 0.05; done
    tmux -L "$server" capture-pane -p | sed 's/ *$//' > "$work/console/screen"
    tmux -L "$server" kill-server 2>/dev/null || true
    {
        printf '%28sKestrelworks Presents!\n' ''
        printf '%9sPLORGRAF, Plorix Word GameExternal Bulletin Creator v1.10\n' ''
        printf '%9s---------------------------------------------------------\n' ''
        printf '\n\n\n\n\n'
        printf ' Closing All Files\n'
        printf 'Error Opening Score Data File PLORIX.SCR\n'
        for _ in $(seq 15); do printf '\n'; done
    } > "$work/expected"
    cmp -s "$work/expected" "$work/console/screen" && ok "console screen in a terminal" ||
        bad "console screen: $(diff "$work/expected" "$work/console/screen" | head -10)"
fi

echo "$passed passed, $failed failed"
[ $failed = 0 ]
