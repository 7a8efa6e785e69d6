#!/usr/bin/env bash
# plorgraf-preview run for real: the pictures of the program's bulletins,
# and bad input, each with one clear line on standard error, exit status 1
# and no picture left behind.
#
#   tests/preview_blackbox.sh PLORGRAF PLORGRAF-PREVIEW SOURCE-DIRECTORY BUILD-DIRECTORY
set -euo pipefail
plorgraf=$1
preview=$2
top=$3
build=$4
work=$(mktemp -d)
# Only this shell removes it: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs,
# and a signal meant for the command would remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || rm -rf "$work"' EXIT
failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$top/examples/copy-to.sh" "$work/game" "$build"
(cd "$work/game" && "$plorgraf" > /dev/null)
game=$work/game

# The version, as plorgraf shows its own: the name, the same number.
for option in -V --version; do
    got=$("$preview" "$option") || bad "$option: status $?"
    [ "$got" = "plorgraf-preview ${want_version:=$("$plorgraf" --version | sed 's/^plorgraf //')}" ] ||
        bad "$option: \"$got\""
done
[ "$want_version" = 1.10 ] || bad "plorgraf --version: \"$want_version\""

# A PNG's width and height, from its header.
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }

# The pictures: a RIPscrip bulletin at 640 x 350, screen by screen too;
# ANSI and plain text 80 columns of 8 pixels, 16 pixels a row. The format
# comes from the extension in any case, or from --format.
mkdir "$work/out"
"$preview" "$game/SCORES.RIP" "$work/out/all.png" || bad "RIPscrip picture"
[ "$(size "$work/out/all.png")" = 640x350 ] || bad "RIPscrip picture is $(size "$work/out/all.png")"
"$preview" --screens "$game/SCORES.RIP" "$work/out/s.png" || bad "RIPscrip screens"
ls "$work/out" | grep '^s' | tr '\n' ' ' | grep -qx 's-1.png s-2.png s-3.png ' || bad "screens: $(ls "$work/out")"
cmp -s "$work/out/all.png" "$work/out/s-3.png" || bad "the whole file's picture is not its last screen's"
cp "$game/SCORES.ANS" "$work/lower.ans"
"$preview" "$work/lower.ans" "$work/out/ans.png" || bad "ANSI picture"
rows=$(grep -c '' "$game/SCORES.ANS")
[ "$(size "$work/out/ans.png")" = "640x$((16 * rows))" ] || bad "ANSI picture is $(size "$work/out/ans.png")"
cp "$game/SCORES.TXT" "$work/plain"
"$preview" --format text "$work/plain" "$work/out/txt.png" || bad "plain-text picture with --format"

# A command it does not draw is skipped and named, and the picture made.
printf '!|1K|Q1234|S0101|B0000HH9H\r\n' > "$work/odd.rip"
"$preview" "$work/odd.rip" "$work/out/odd.png" 2> "$work/err" || bad "unknown command stopped the picture"
grep -qx "plorgraf-preview: $work/odd.rip: line 1: command Q is not drawn; skipped" "$work/err" ||
    bad "unknown command not named: $(cat "$work/err")"
[ -s "$work/out/odd.png" ] || bad "no picture with an unknown command"

# Bad input: exit status 1, one line naming the fault, and no picture.
printf 'Just some text\r\n' > "$work/text.RIP"
printf '!|1K|B0A08HI\r\n' > "$work/cut.RIP"
printf '!|1K|B0A08HIZZ\r\n' > "$work/off.RIP"
printf '!|1K|c0F\r\n!|L0000ZZ00\r\n' > "$work/line.RIP"
printf 'A bell\a in it\r\n' > "$work/bell.TXT"
printf '' > "$work/empty.ANS"
printf '\033[0;1;37;40mA\r\n!|1K\r\n' > "$work/rip-ansi.ANS"
mkdir "$work/dir.png" "$work/blocked"
mkdir "$work/blocked/s-2.png"
while IFS='#' read -r expect args; do
    rm -rf "$work/out" && mkdir "$work/out"
    # shellcheck disable=SC2086
    if (cd "$work" && "$preview" $args) > "$work/stdout" 2> "$work/err"; then
        bad "$args: exit status 0"
        continue
    fi
    [ "$(grep -c '' "$work/err")" -ge 1 ] && grep -q "^plorgraf-preview: .*$expect" "$work/err" ||
        bad "$args: expected '$expect', said: $(cat "$work/err")"
    [ -z "$(ls -A "$work/out")" ] || bad "$args: left $(ls -A "$work/out")"
    [ -z "$(ls -A "$work/blocked" | grep -v '^s-2.png$')" ] || bad "$args: left $(ls -A "$work/blocked")"
    if [ -s "$work/stdout" ]; then bad "$args: wrote to standard output"; fi
done <<CASES
no line starts with "!|": not a RIPscrip file#text.RIP out/o.png
line 1: command B: cut short: 6 parameter bytes where 8 belong#cut.RIP out/o.png
line 1: command B: the point (630, 1295) is off the 640 x 350 screen#off.RIP out/o.png
line 2: command L: the point (1295, 0) is off the 640 x 350 screen#--screens line.RIP out/o.png
byte 0x1B at line 2, column 1: not a plain-text bulletin#--format text game/SCORES.ANS out/o.png
no ANSI sequence (ESC \[) in it: not an ANSI bulletin#--format ansi game/SCORES.TXT out/o.png
line 2 is a RIPscrip command line: not a plain-text bulletin#--format text game/SCORES.RIP out/o.png
line 2 is a RIPscrip command line: not an ANSI bulletin#--format ansi rip-ansi.ANS out/o.png
byte 0x07 at line 1, column 7: not a plain-text bulletin#bell.TXT out/o.png
the file is empty: not an ANSI bulletin#empty.ANS out/o.png
cannot open missing.RIP (No such file or directory)#missing.RIP out/o.png
cannot create nowhere/o.png (No such file or directory)#game/SCORES.RIP nowhere/o.png
cannot create dir.png (Is a directory)#game/SCORES.TXT dir.png
cannot create blocked/s-2.png#--screens game/SCORES.RIP blocked/s.png
is the bulletin itself#--format rip game/SCORES.RIP game/SCORES.RIP
plain: the name ends in none of .RIP, .ANS and .TXT#plain out/o.png
--screens is for RIPscrip bulletins only#--screens game/SCORES.ANS out/o.png
--format takes rip, ansi or text, not "png"#--format png game/SCORES.RIP out/o.png
unknown option --colour#--colour game/SCORES.RIP out/o.png
give one bulletin and one picture file#game/SCORES.RIP
CASES

# A full disk: the write fails and nothing is left.
if [ -w /dev/full ]; then
    "$preview" "$game/SCORES.RIP" /dev/full 2> "$work/err" && bad "/dev/full: exit status 0"
    grep -q '^plorgraf-preview: cannot write /dev/full (No space left on device)' "$work/err" ||
        bad "/dev/full: $(cat "$work/err")"
fi
# A failing sync, injected: no picture, the old one kept.
if command -v strace > /dev/null; then
    echo old > "$work/kept.png"
    strace -f -o /dev/null -e inject=fsync:error=EIO "$preview" "$game/SCORES.RIP" "$work/kept.png" \
        2> "$work/err" && bad "failing sync: exit status 0"
    grep -q '^plorgraf-preview: cannot write .*kept.png (Input/output error)' "$work/err" ||
        bad "failing sync: $(cat "$work/err")"
    [ "$(cat "$work/kept.png")" = old ] || bad "failing sync changed the old picture"
    [ "$(ls -A "$work" | grep -c plorgraf-)" = 0 ] || bad "failing sync left $(ls -A "$work")"
else
    echo "strace is not installed (Debian: strace): the failing sync is not tried"
fi
[ $failures = 0 ] && echo "plorgraf-preview: all cases hold"
exit $((failures > 0))
