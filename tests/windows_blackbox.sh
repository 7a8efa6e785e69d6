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
wineserver=$(command -v wineserver64 || command -v wineserver)
work=$(mktemp -d)
# A wine prefix of this run's own, with one server that lives until the
# end. The default prefix (~/.wine) is shared by every run of root's on
# the machine, and so is its server: when another one stops that server
# (wineserver -k), the program of the case running then ends with status
# 1 and nothing on standard error, and on a loaded machine each case
# runs long enough to be hit. A server that wine starts by itself (-p0
# on Debian) also shuts down as soon as its last program ends, just when
# the next case may be starting.
export WINEPREFIX=$work/wine
mkdir "$WINEPREFIX"
# Only this shell stops the server and removes the directory: a child
# forked for a command in the background is a copy of this shell, trap
# included, until it execs, and a signal meant for the command would
# remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || { "$wineserver" -k 2>/dev/null || true; "$wineserver" -w || true; rm -rf "$work"; }' EXIT
"$wineserver" -p < /dev/null > /dev/null 2>&1
# The prefix is made and booted before the first case, so that no case
# waits for the boot or gets its messages on its standard error.
if ! WINEDLLOVERRIDES='mscoree,mshtml=' "$wine" wineboot --init > "$work/wineboot.log" 2>&1; then
    echo "FAILED: wine could not make its prefix: $(cat "$work/wineboot.log")"
    exit 1
fi
passed=0
failed=0

ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAILED: $1"; }

# Waits until a file is there, for two minutes at most (wine starts
# slowly on a loaded machine), and with a process id no longer than that
# process lives.
await() {
    local deadline=$((SECONDS + 120))
    until [ -e "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        [ -z "${2:-}" ] || kill -0 "$2" 2>/dev/null || return 1
        sleep 0.05
    done
}

samples() {
    "$top/examples/copy-to.sh" "$1" "$(dirname "$linux")"
}

# Runs plorgraf.exe in a directory; its status in $status, output in out, err.
windows() {
    local dir=$1
    shift
    status=0
    (cd "$dir" && "$wine" "$winbuild/plorgraf.exe" "$@" < /dev/null > out 2> err) || status=$?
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

# 1b. The files made from the bulletins (the [plorgraf] section: screen
# files, a board's pauses, SAUCE records, UTF-8 twins): the same files as
# on Linux, byte for byte.
made=(SCORES.ANS SCORES.TXT SCORES.RIP SCORES1.ANS SCORES2.TXT SCORES3.RIP SCORES.UTF8ANS SCORES3.UTF8TXT)
section='[plorgraf]\nscreen-files = yes\nboard = mystic\nsauce = yes\nsauce-author = Sysop\nutf8 = yes\n'
samples "$work/linux-made" && printf "$section" >> "$work/linux-made/PLORGRAF.CFG"
(cd "$work/linux-made" && "$linux" > /dev/null)
samples "$work/made" && printf "$section" >> "$work/made/PLORGRAF.CFG"
windows "$work/made"
# Byte for byte but the SAUCE record's date (bytes 83 to 90 of the
# record's 128), which two runs either side of midnight may differ in.
undated() { head -c -46 "$1"; tail -c 38 "$1"; }
same=yes
for f in "${made[@]}"; do
    case $f in
    *UTF8*) cmp -s "$work/linux-made/$f" "$work/made/$f" || same=no ;;
    *) cmp -s <(undated "$work/linux-made/$f") <(undated "$work/made/$f") || same=no ;;
    esac
done
[ $status = 0 ] && [ $same = yes ] && ok "made files match Linux" ||
    bad "made files: status $status, the same: $same, $(cat "$work/made/err")"

# 2. A run over existing bulletins, each longer than the new one: they are
# replaced whole (a new file under the old name), except one with a second
# name, which is rewritten in place so that both names show it; and
# nothing is left beside them.
samples "$work/over"
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
    head -c 100000 /dev/urandom > "$work/over/$f"
done
ln "$work/over/SCORES.RIP" "$work/over/OTHER.RIP"
inode() { stat -c %i "$1"; }
old_ans=$(inode "$work/over/SCORES.ANS")
old_rip=$(inode "$work/over/SCORES.RIP")
(cd "$work/over" && : > out && : > err && ls -A > "$work/before")
windows "$work/over"
same=yes
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
    cmp -s "$work/linux/$f" "$work/over/$f" || same=no
done
cmp -s "$work/linux/SCORES.RIP" "$work/over/OTHER.RIP" || same=no
left=$(cd "$work/over" && ls -A | diff "$work/before" - | grep '^[<>]' || true)
[ $status = 0 ] && [ $same = yes ] && [ -z "$left" ] &&
    [ "$(inode "$work/over/SCORES.ANS")" != "$old_ans" ] &&
    [ "$(inode "$work/over/SCORES.RIP")" = "$old_rip" ] && ok "run over existing bulletins" ||
    bad "run over existing bulletins: status $status, bulletins the same: $same, files changed: $left,\
 SCORES.ANS was $old_ans, is $(inode "$work/over/SCORES.ANS")"

# 3. No configuration file: status 1 and the message on standard error.
mkdir "$work/noconfig"
windows "$work/noconfig"
# (the reason names the directory the file was looked for in, as Windows
# names it: the drive wine gives the root, backslashes)
printf 'plorgraf: Error Opening PLORGRAF.CFG file for Input ...... Aborting! (No such file or directory in Z:%s)\r\n' \
    "$(printf '%s' "$work/noconfig" | tr / '\\')" > "$work/expected"
[ $status = 1 ] && cmp -s "$work/expected" "$work/noconfig/err" && ok "missing configuration" ||
    bad "missing configuration: status $status, stderr $(od -c "$work/noconfig/err" | head -3)"

# 4. A run that fails to open a bulletin after others were opened leaves
# every bulletin as it was and nothing beside them; so does one whose
# bulletin another program holds open. Each case: the third bulletin's
# path, the file held open while the program runs (or -), the bulletin the
# message names and the reason it gives.
failed_run() {
    local name=$1 rip=$2 held=$3 named=$4 reason=$5 dir=$work/failed-$1
    samples "$dir"
    mkdir "$dir/SUB"
    printf 'ansi of yesterday' > "$dir/SCORES.ANS"
    printf 'yesterday\r\n' > "$dir/SCORES.TXT"
    printf 'rip of yesterday' > "$dir/SCORES.RIP"
    sed -i "s|^SCORES\.RIP\$|${rip//\\/\\\\}|" "$dir/PLORGRAF.CFG"
    (cd "$dir" && : > out && : > err && ls -A > "$work/before")
    (cd "$dir" && for f in SCORES.ANS SCORES.TXT SCORES.RIP; do cp "$f" "../$name.$f"; done)
    local holder=
    if [ "$held" != - ]; then
        (cd "$dir" && "$wine" "$winbuild/tests/hold_open.exe" "$held" ready release < /dev/null) &
        holder=$!
        await "$dir/ready" "$holder" || true
        rm -f "$dir/ready"
    fi
    windows "$dir"
    if [ -n "$holder" ]; then
        touch "$dir/release"
        wait "$holder" || true
        rm -f "$dir/release"
    fi
    printf 'plorgraf: Error Opening %s file for Output ...... Aborting! (%s)\r\n' "$named" "$reason" \
        > "$work/expected"
    local same=yes
    for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
        cmp -s "$work/$name.$f" "$dir/$f" || same=no
    done
    local left
    left=$(cd "$dir" && ls -A | diff "$work/before" - | grep '^[<>]' || true)
    [ $status = 1 ] && cmp -s "$work/expected" "$dir/err" && [ $same = yes ] && [ -z "$left" ] &&
        ok "failed run, $name: every bulletin as it was" ||
        bad "failed run, $name: status $status, stderr $(cat "$dir/err"), bulletins as they were: $same, files changed: $left"
}
failed_run missing-directory 'NODIR\SCORES.RIP' - 'NODIR\SCORES.RIP' 'No such file or directory'
failed_run directory SUB - SUB 'Is a directory'
failed_run held SCORES.RIP SCORES.RIP SCORES.RIP 'Held by another program'
failed_run held-first SCORES.RIP SCORES.ANS SCORES.ANS 'Held by another program'

# Names are compared as Windows compares them: spellings of a bulletin
# that is not there yet are one file when they differ in case, in the
# directory's spelling, or in trailing blanks and dots (Windows drops them).
for second in '.\new.ans' 'new.ans ' 'New.Ans.' 'new.ans. . '; do
    samples "$work/twice"
    sed -i "s|^SCORES\.ANS\$|NEW.ANS|; s|^SCORES\.TXT\$|${second//\\/\\\\}|" "$work/twice/PLORGRAF.CFG"
    (cd "$work/twice" && : > out && : > err && ls -A > "$work/before")
    windows "$work/twice"
    note=
    [ "$second" = '.\new.ans' ] && note=' (names that differ only in the case of their letters are one file)'
    printf 'plorgraf: Error Opening %s file for Output ...... Aborting! (%s names the same file as NEW.ANS%s)\r\n' \
        "$second" "$second" "$note" > "$work/expected"
    left=$(cd "$work/twice" && ls -A | diff "$work/before" - | grep '^[<>]' || true)
    # (a name that ends with a blank is also told as the check tells it,
    # on the lines after the fatal one)
    [ $status = 1 ] && head -n 1 "$work/twice/err" | cmp -s "$work/expected" - && [ -z "$left" ] &&
        ok "one bulletin as NEW.ANS and \"$second\"" ||
        bad "NEW.ANS and \"$second\": status $status, stderr $(cat "$work/twice/err"), files changed: $left"
    rm -rf "$work/twice"
done

# Names up to 255 characters, new and then existing, work (a new file's
# name does not grow with the bulletin's); a longer one is told as such.
# A score file's name in another case is the game's file.
samples "$work/long"
names_ok=yes
for length in 239 240 255 256; do
    name=$(head -c "$length" /dev/zero | tr '\0' 'n')
    sed -i "1s/.*/$name/" "$work/long/PLORGRAF.CFG"
    for run in new existing; do
        windows "$work/long"
        if [ "$length" -le 255 ]; then
            [ $status = 0 ] && [ -s "$work/long/$name" ] || names_ok="no: $length, $run, status $status, $(cat "$work/long/err")"
        else
            grep -q 'Aborting! (File name too long)' "$work/long/err" || names_ok="no: $length, $(cat "$work/long/err")"
        fi
    done
done
left=$(ls -A "$work/long" | grep plorgraf || true)
sed -i '1s/.*/plorix.scr/' "$work/long/PLORGRAF.CFG"
rm "$work/long/PLORIX.SCR"
windows "$work/long"
[ $status = 1 ] && grep -q "plorix.scr is one of the game's files" "$work/long/err" && [ ! -e "$work/long/PLORIX.SCR" ] ||
    names_ok="no: plorix.scr: status $status, $(cat "$work/long/err")"
[ "$names_ok" = yes ] && [ -z "$left" ] && ok "names of 239 to 256 characters, and a game file's in another case" ||
    bad "long names: $names_ok, left: $left"

# 4b. The check reads names as Windows does: a trailing blank is dropped
# (a note: the run writes the file meant), a tab is no name at all (a
# problem, and the run stops at it).
samples "$work/names"
sed -i "9s/.*/SCORES.ANS /;10s/.*/SC\tORES.TXT/" "$work/names/PLORGRAF.CFG"
windows "$work/names" --check
{
    printf 'PLORGRAF.CFG:9: note: ansiPath: "SCORES.ANS " ends with dots or blanks, which Windows drops: the run '
    printf 'writes the ANSI bulletin to "SCORES.ANS"\r\n'
    printf 'PLORGRAF.CFG:10: plainPath: "SC\\x09ORES.TXT" holds "\\x09", which no Windows file name may hold: the '
    printf 'run cannot open it and stops\r\n'
} > "$work/expected"
[ $status = 1 ] && head -n 2 "$work/names/out" | cmp -s "$work/expected" - &&
    tail -n 1 "$work/names/out" | grep -q '^2 problems found' && ok "the check reads names as Windows does" ||
    bad "names as Windows reads them: status $status, $(cat "$work/names/out")"

# 5. A missing score file: its message on standard output, and a whole run.
samples "$work/noscores"
rm "$work/noscores/WORDHIGH.DAT"
windows "$work/noscores"
printf '\r\nError Opening Score Data File WORDHIGH.DAT\r\n' > "$work/expected"
[ $status = 0 ] && cmp -s "$work/expected" "$work/noscores/out" && ok "missing score file" ||
    bad "missing score file: status $status, stdout $(od -c "$work/noscores/out" | head -3)"

# 6. The Windows zip: its program on its own samples, as on Linux.
zip=$(ls "$winbuild"/plorgraf-*-windows-x86_64.zip 2>/dev/null | head -n 1)
if [ -n "$zip" ]; then
    mkdir "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "$zip")
    unpacked=$(ls -d "$work"/zip/plorgraf-*)
    status=0
    (cd "$unpacked/examples" && "$wine" ../plorgraf.exe < /dev/null > out 2> err) || status=$?
    same=yes
    for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
        cmp -s "$work/linux/$f" "$unpacked/examples/$f" || same=no
    done
    [ $status = 0 ] && [ $same = yes ] && [ -f "$unpacked/README.md" ] && ok "zip runs its samples" ||
        bad "zip: status $status, bulletins the same: $same"
else
    bad "no Windows zip in $winbuild (run cpack there)"
fi

# 7. The console screen through the Windows console, in an 80x25 terminal.
if command -v tmux > /dev/null; then
    samples "$work/console"
    rm "$work/console/PLORIX.SCR"
    server="plorgraf-wine-$$"
    tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 \
        "cd '$work/console' && '$wine' '$winbuild/plorgraf.exe'; touch done; sleep 60"
    await "$work/console/done" || true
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

    # 7b. An open failure whose message fills row 8 to its 80th column: the
    # closing line on row 9, the reason below it, as on Linux (the Windows
    # console puts its cursor on the next row after the last column).
    samples "$work/wide"
    path=nodir/$(head -c 27 /dev/zero | tr '\0' 'w')
    sed -i "9s|.*|$path|" "$work/wide/PLORGRAF.CFG"
    server="plorgraf-wine-wide-$$"
    tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 \
        "cd '$work/wide' && '$wine' '$winbuild/plorgraf.exe'; touch done; sleep 60"
    await "$work/wide/done" || true
    tmux -L "$server" capture-pane -p | sed 's/ *$//' > "$work/wide/screen"
    tmux -L "$server" kill-server 2>/dev/null || true
    message="Error Opening $path file for Output ...... Aborting!"
    [ ${#message} = 80 ] || bad "the wide message is ${#message} columns"
    [ "$(sed -n 8p "$work/wide/screen")" = "$message" ] &&
        [ "$(sed -n 9p "$work/wide/screen")" = " Closing All Files" ] &&
        sed -n 10p "$work/wide/screen" | grep -q '^(.*)$' && ok "an 80-column message, the closing line on row 9" ||
        bad "an 80-column message: $(cat -A "$work/wide/screen" | head -12)"
fi

echo "$passed passed, $failed failed"
[ $failed = 0 ]
