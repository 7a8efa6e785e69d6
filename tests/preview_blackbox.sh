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

# A file that ends with a SAUCE record is drawn up to its 0x1A, and a
# UTF-8 twin as the code page 437 bulletin it stands for: the same
# pictures as the bulletin's.
record=$(printf 'SAUCE00%121s' '')
for f in ANS TXT RIP; do
    { cat "$game/SCORES.$f"; printf '\032%s' "$record"; } > "$work/sauce.$f"
    "$preview" "$work/sauce.$f" "$work/out/sauce-$f.png" || bad "a bulletin with a SAUCE record ($f)"
    "$preview" "$game/SCORES.$f" "$work/out/plain-$f.png" || bad "$f picture"
    cmp -s "$work/out/sauce-$f.png" "$work/out/plain-$f.png" || bad "the SAUCE record was drawn ($f)"
done
if command -v iconv >/dev/null; then
    iconv -f CP437 -t UTF-8 "$game/SCORES.ANS" > "$work/twin.utf8ans"
    iconv -f CP437 -t UTF-8 "$game/SCORES.TXT" > "$work/twin.TXT.UTF8"
    for t in twin.utf8ans:ANS twin.TXT.UTF8:TXT; do
        "$preview" "$work/${t%%:*}" "$work/out/twin.png" || bad "UTF-8 twin ${t%%:*}"
        cmp -s "$work/out/twin.png" "$work/out/plain-${t##*:}.png" || bad "UTF-8 twin ${t%%:*} drawn otherwise"
    done
    printf 'caf\303\251\r\n' > "$work/bad.utf8txt"   # an e acute: code page 437 has it (0x82)
    "$preview" "$work/bad.utf8txt" "$work/out/ok.png" || bad "a twin with an e acute"
    printf 'x\342\202\254\r\n' > "$work/bad.utf8txt"   # the euro sign: not in code page 437
    if "$preview" "$work/bad.utf8txt" "$work/out/bad.png" 2>"$work/err"; then bad "a twin with a euro sign drawn"; fi
    grep -q 'code page 437 does not have' "$work/err" || bad "the euro sign's message: $(cat "$work/err")"
    [ ! -e "$work/out/bad.png" ] || bad "a picture left for a bad twin"
else
    echo "the UTF-8 twins' pictures: skipped, no iconv"
fi

# Every file a run writes is drawn as the caller sees it: for each board,
# with screen files, SAUCE records and UTF-8 twins, the plain-text
# bulletin under the name the board looks for, each file's picture is
# the same as that of the same file of a run for no board (a board's
# pauses and resets show nothing). With --board none a board's codes are
# bytes of the file: Mystic's are drawn as text, Synchronet's refused.
made() { # made DIRECTORY BOARD PLAIN-NAME: a run's files there
    mkdir "$work/$1"
    sed -e "s|^SCORES.ANS|$work/$1/SCORES.ANS|;s|^SCORES.TXT|$work/$1/SCORES.$3|;s|^SCORES.RIP|$work/$1/SCORES.RIP|" \
        "$game/PLORGRAF.CFG" > "$work/$1.CFG"
    printf '[plorgraf]\nboard = %s\nscreen-files = yes\nsauce = yes\nutf8 = yes\n' "$2" >> "$work/$1.CFG"
    # The hall of fame bulletins too (their history beside the directory).
    printf 'history = %s\nfame-ansi = %s\nfame-plain = %s\nfame-rip = %s\n' "$work/$1.DB" "$work/$1/FAME.ANS" \
        "$work/$1/FAME.$3" "$work/$1/FAME.RIP" >> "$work/$1.CFG"
    (cd "$game" && "$plorgraf" "$work/$1.CFG" > /dev/null) || bad "the run for $2"
}
for board in synchronet:ASC mystic:ASC wwiv:MSG renegade:ASC; do
    name=${board%%:*} plain=${board##*:}
    made "$name" "$name" "$plain"
    made "none-$name" none "$plain"
    for f in "$work/$name"/*; do
        [ "${f%.png}" = "$f" ] || continue
        "$preview" "$f" "$f.png" || { bad "$name: $(basename "$f") is not drawn"; continue; }
        other=${f##*/}
        "$preview" "$work/none-$name/$other" "$f.none.png" || bad "none: $other is not drawn"
        cmp -s "$f.png" "$f.none.png" || bad "$name: ${f##*/} is drawn otherwise than without a board"
    done
    # Each bulletin and its three screens, each hall of fame bulletin and
    # its two; the ANSI and plain ones' twins, but for Synchronet, which
    # converts code page 437 itself.
    files=35
    [ "$name" != synchronet ] || files=21
    [ "$(ls "$work/$name" | grep -vc '\.png$')" = $files ] || bad "$name: the run made $(ls "$work/$name")"
    # The RIPscrip hall of fame's two screens, each as its screen file.
    "$preview" --screens "$work/$name/FAME.RIP" "$work/out/fame.png" || bad "$name: FAME.RIP's screens"
    for k in 1 2; do
        cmp -s "$work/out/fame-$k.png" "$work/$name/FAME$k.RIP.png" || bad "$name: FAME.RIP's screen $k"
    done
    [ ! -e "$work/out/fame-3.png" ] || bad "$name: FAME.RIP has a third screen"
done
"$preview" --board none "$work/mystic/SCORES.ANS" "$work/out/codes.png" || bad "--board none: Mystic's file"
cmp -s "$work/out/codes.png" "$work/mystic/SCORES.ANS.png" && bad "--board none: Mystic's codes acted on"
if "$preview" --board none "$work/synchronet/SCORES.ANS" "$work/out/codes.png" 2> "$work/err"; then
    bad "--board none: Synchronet's Ctrl-A drawn"
fi
grep -q 'byte 0x01 at line 1, column 1: not an ANSI bulletin' "$work/err" || bad "--board none: $(cat "$work/err")"
"$preview" --board=synchronet "$work/synchronet/SCORES.ASC" "$work/out/codes.png" || bad "--board synchronet"
cmp -s "$work/out/codes.png" "$work/synchronet/SCORES.ASC.png" || bad "--board synchronet drawn otherwise"
# A board's clear begins the next screen, which the picture draws below
# the last, as the file for no board does: the code itself shows nothing.
{ printf 'The last screen\r\n\001L'; cat "$game/SCORES.ANS"; } > "$work/cleared.ANS"
{ printf 'The last screen\r\n'; cat "$game/SCORES.ANS"; } > "$work/uncleared.ANS"
"$preview" --board synchronet "$work/cleared.ANS" "$work/out/cleared.png" || bad "a Synchronet clear"
"$preview" "$work/uncleared.ANS" "$work/out/whole.png"
cmp -s "$work/out/cleared.png" "$work/out/whole.png" || bad "a Synchronet clear: drawn otherwise than a new screen"

# Up to 500 lines on the terminal are drawn, whether line ends or a cursor
# move down reach them; past them the file is refused (cases below).
a79=$(printf 'A%.0s' $(seq 79))
lines() { printf "\033[0m$a79\r\n%.0s" $(seq "$1"); }
lines 500 > "$work/lines500.ANS"
lines 501 > "$work/lines501.ANS"
printf '\033[0mA\r\n%.0s' $(seq 62600) > "$work/tall.ANS"  # past the height a PNG may have
printf "$a79\r\n%.0s" $(seq 501) > "$work/lines501.TXT"
printf '\033[0mA\033[499BB' > "$work/down499.ANS"
printf '\033[0mA\033[500BB' > "$work/down500.ANS"
"$preview" "$work/lines500.ANS" "$work/out/500.png" || bad "500 lines"
[ "$(size "$work/out/500.png")" = 640x8000 ] || bad "500 lines: a picture of $(size "$work/out/500.png")"
"$preview" "$work/down499.ANS" "$work/out/down.png" || bad "a move down to line 500"
[ "$(size "$work/out/down.png")" = 640x8000 ] || bad "line 500: a picture of $(size "$work/out/down.png")"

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
plain: the name ends in none of .RIP, .ANS, .TXT, .ASC and .MSG#plain out/o.png
--board takes none, synchronet, mystic, enigma, wwiv or renegade, not "pcboard"#--board pcboard game/SCORES.ANS out/o.png
--screens is for RIPscrip bulletins only#--screens game/SCORES.ANS out/o.png
--format takes rip, ansi or text, not "png"#--format png game/SCORES.RIP out/o.png
unknown option --colour#--colour game/SCORES.RIP out/o.png
give one bulletin and one picture file#game/SCORES.RIP
tall.ANS: it fills more than 500 lines of an 80-column terminal: not an ANSI bulletin#tall.ANS out/o.png
lines501.ANS: it fills more than 500 lines of an 80-column terminal: not an ANSI bulletin#lines501.ANS out/o.png
lines501.TXT: it fills more than 500 lines of an 80-column terminal: not a plain-text bulletin#lines501.TXT out/o.png
down500.ANS: it fills more than 500 lines of an 80-column terminal: not an ANSI bulletin#down500.ANS out/o.png
CASES

# A file too tall to draw leaves the picture drawn before as it was.
"$preview" "$game/SCORES.ANS" "$work/good.png"
cp "$work/good.png" "$work/good.before"
"$preview" "$work/tall.ANS" "$work/good.png" 2> "$work/err" && bad "tall file over a picture: exit status 0"
cmp -s "$work/good.png" "$work/good.before" || bad "tall file: the old picture changed"
[ "$(ls -A "$work" | grep -c plorgraf-)" = 0 ] || bad "tall file left $(ls -A "$work")"

# Memory: the tallest picture drawn takes at most 16 MiB of address space
# more than the bulletin's (a limit, under ulimit -v, the bulletin's as
# found in steps of 2 MiB).
least=
# (A sanitizer's build reserves terabytes of address space: not there.)
grep -qa __asan_init "$preview" && sizes= || sizes=$(seq 16384 2048 262144)
for kb in $sizes; do
    if (ulimit -v "$kb" && "$preview" "$game/SCORES.ANS" "$work/out/m.png") 2> /dev/null; then
        least=$kb
        break
    fi
done
if [ -n "$least" ]; then
    (ulimit -v $((least + 16384)) && "$preview" "$work/lines500.ANS" "$work/out/m.png") 2> "$work/err" ||
        bad "500 lines take more than 16 MiB more than the bulletin's $least KiB: $(cat "$work/err")"
    # In 24-bit colour (a PabloDraw sequence) the picture takes four bytes a
    # pixel and needs more: with 6 MiB less than it needs the library draws
    # it but makes no PNG (libpng's rows), with the limit above it cannot
    # draw it. Each time the failure is said and the old picture stays.
    { printf '\033[1;255;0;0t'; cat "$work/lines500.ANS"; } > "$work/colour.ANS"
    needs=
    for kb in $(seq "$least" 2048 524288); do
        if (ulimit -v "$kb" && "$preview" "$work/colour.ANS" "$work/out/m.png") 2> /dev/null; then
            needs=$kb
            break
        fi
    done
    [ -n "$needs" ] || bad "the 24-bit colour file is not drawn within 512 MiB"
    for limit in "$((${needs:-6144} - 6144))#libansilove made no picture" "$((least + 16384))#libansilove: "; do
        status=0
        (ulimit -v "${limit%%#*}" && exec "$preview" "$work/colour.ANS" "$work/good.png") 2> "$work/err" ||
            status=$?
        [ $status = 1 ] && grep -q "^plorgraf-preview: $work/colour.ANS: ${limit#*#}" "$work/err" ||
            bad "the library failing under ${limit%%#*} KiB: exit status $status, $(cat "$work/err")"
        cmp -s "$work/good.png" "$work/good.before" || bad "the library failing: the old picture changed"
        [ "$(ls -A "$work" | grep -c plorgraf-)" = 0 ] || bad "the library failing left $(ls -A "$work")"
    done
else
    echo "skipped: the memory of the tallest picture (the preview does not run within 256 MiB of address space: a sanitizer's build?)"
fi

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
# libansilove is given the bytes the preview read and checked: the bulletin
# is opened once, so a file put in its place meanwhile is not drawn.
if command -v strace > /dev/null; then
    # (The leak checker cannot work in a process that strace traces.)
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -f -o "$work/trace" -e trace=open,openat "$preview" "$work/lower.ans" "$work/out/once.png" ||
        bad "traced ANSI picture"
    # (by its path, or, run as root, by its name in the directory judged)
    opens=$(grep -c -E "\"($work/)?lower\.ans\"" "$work/trace" || true)
    [ "$opens" = 1 ] || bad "the bulletin was opened $opens times: $(grep lower.ans "$work/trace")"
fi

# Descriptors 0 to 2 closed and no null device to put on them: exit status
# 1 before anything is opened, as plorgraf does, the old picture kept.
if [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2> /dev/null; then
    for closed in '2>&-' '>&- 2>&-' '<&- >&- 2>&-'; do
        status=0
        unshare -m --propagation private sh -c "mount -t tmpfs none /dev && exec \"\$0\" \"\$1\" \"\$2\" $closed" \
            "$preview" "$game/SCORES.RIP" "$work/good.png" > /dev/null 2>&1 || status=$?
        [ "$status" = 1 ] || bad "no /dev/null, $closed: exit status $status"
        cmp -s "$work/good.png" "$work/good.before" || bad "no /dev/null, $closed: the old picture changed"
        [ "$(ls -A "$work" | grep -c plorgraf-)" = 0 ] || bad "no /dev/null, $closed: left $(ls -A "$work")"
    done
else
    echo "skipped: descriptors closed and no /dev/null (needs root and unshare -m)"
fi
# What a killed preview left beside its picture goes, and nothing else:
# as root in a sticky directory, another user's file of the very form, a
# name a person chose and a link stay.
if [ "$(id -u)" -eq 0 ] && id nobody > /dev/null 2>&1; then
    . "$top/tests/temp_name.sh"
    mkdir -m 1777 "$work/shared"
    theirs=$(temp_name theirs) mine=$(temp_name mine00) link=$(temp_name link00)
    echo theirs > "$work/shared/$theirs" && chown nobody "$work/shared/$theirs"
    echo mine > "$work/shared/$mine" && echo chosen > "$work/shared/.plorgraf-settings"
    ln -s "$work/good.png" "$work/shared/$link"
    "$preview" "$game/SCORES.RIP" "$work/shared/pic.png" || bad "a picture in a sticky directory"
    [ -e "$work/shared/$theirs" ] && [ -e "$work/shared/.plorgraf-settings" ] && [ -L "$work/shared/$link" ] ||
        bad "a root preview removed what is not its own: $(ls -A "$work/shared" | tr '\n' ' ')"
    [ -e "$work/shared/$mine" ] && bad "a root preview left its own $mine"
else
    echo "skipped: what a preview removes in a sticky directory (needs root and the user nobody)"
fi
[ $failures = 0 ] && echo "plorgraf-preview: all cases hold"
exit $((failures > 0))
