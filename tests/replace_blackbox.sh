#!/usr/bin/env bash
# What a caller reading a bulletin, and an operator whose run fails, see:
# the real program under readers, injected faults and planted links.
#
#   tests/replace_blackbox.sh PLORGRAF SOURCE-DIR [RUNS]
#
# Exits 77 (skipped) when strace is missing. Needs root for the owner and
# link cases; those are skipped with a line saying so otherwise.
set -u
bin=$(realpath "$1")
src=$(realpath "$2")
runs=${3:-1000}
command -v strace >/dev/null || { echo "SKIPPED: strace is not installed (Debian: strace)"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/plorgraf-replace.XXXXXX")
# Only this shell removes it: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs,
# and a signal meant for the command would remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cd "$work" || exit 1
cp "$src"/examples/PLORIX.SCR "$src"/examples/PALLTIME.DAT "$src"/examples/WORDHIGH.DAT .
mkdir out
config() {  # ansi plain rip
    printf '%s\n' "$1" "$2" "$3" 40 1 34 0 34 1 32 0 32 1 33 1 37 0 36 0 37 "" NONE
}
config out/S.ANS out/S.TXT out/S.RIP >PLORGRAF.CFG
# Last month's high score, with a name that differs from run to run.
month() {
    { printf 'Caller number %s' "$1"; head -c $((132 - 14 - ${#1})) /dev/zero; } >PLORIX.MB4
}
bulletins() { cat out/S.ANS out/S.TXT out/S.RIP | md5sum; }
newfiles() { ls -A out | grep -v -x -e S.ANS -e S.TXT -e S.RIP; }

# --- 1. Readers during many runs see only whole bulletins. -------------------
month 0 && "$bin" || fail "first run"
: >reads
(
    while [ ! -e stop ]; do
        md5sum <out/S.ANS
        md5sum <out/S.TXT
    done >>reads
) &
reader=$!
: >whole
md5sum <out/S.ANS >>whole
md5sum <out/S.TXT >>whole
for ((i = 1; i <= runs; i++)); do
    month "$i"
    "$bin" || fail "run $i exited $?"
    md5sum <out/S.ANS >>whole
    md5sum <out/S.TXT >>whole
done
touch stop
wait "$reader"
total=$(wc -l <reads)
bad=$(grep -v -x -F -f whole reads | wc -l)
echo "readers: $total reads during $runs runs, $bad not a whole bulletin"
[ "$bad" -eq 0 ] || fail "$bad of $total reads were not a whole bulletin"
[ "$total" -gt 0 ] || fail "the reader read nothing"
[ "$(newfiles)" = "" ] || fail "files left in the bulletin directory: $(newfiles)"
rm -f reads whole stop

# --- 2. A run that fails or is killed at any write, sync or close changes
#        nothing; one that ends with 0 put every bulletin in place. --------------
month good && "$bin"
good=$(bulletins)
month new && "$bin"
new=$(bulletins)
month good && "$bin"
# A sanitizer runtime makes write, close and read calls of its own, so an
# injection by call count would hit those and not the program's: this part
# runs on a build without sanitizers (the README's).
if grep -qa __asan_init "$bin"; then
    echo "skipped: faults injected by call count, on a sanitizer build"
else
    writes=$(strace -f -qq -e trace=write -e signal=none "$bin" 2>&1 >/dev/null | grep -c '^write(\|^\[pid.*write(')
    # (A bulletin is written in one piece, mostly.)
    [ "$writes" -ge 3 ] || fail "only $writes writes counted"
    closes=$(strace -f -qq -e trace=close -e signal=none "$bin" 2>&1 >/dev/null | grep -c 'close(')
    reads=$(strace -f -qq -e trace=read -e signal=none "$bin" 2>&1 >/dev/null | grep -c 'read(')
    month new
    # inject SYSCALL FAULT K: one faulty run from the last good bulletins.
    inject() {
        (strace -f -qq -o /dev/null -e trace="$1" -e inject="$1:$2:when=$3" "$bin" >/dev/null 2>err) 2>/dev/null
        local status=$? now
        now=$(bulletins)
        if [ "$status" -eq 0 ]; then
            [ "$now" = "$new" ] || fail "$1 $2 at $3: exit 0 but the bulletins are not the new ones"
        else
            [ "$now" = "$good" ] || fail "$1 $2 at $3: exit $status and the bulletins changed"
            case "$2" in error=*)
                [ "$status" -eq 1 ] || fail "$1 $2 at $3: exit $status"
                [ "$(wc -l <err)" -eq 1 ] || fail "$1 $2 at $3: message: $(cat err)";;
            esac
        fi
        [ "$(newfiles)" = "" ] || fail "$1 $2 at $3: left $(newfiles)"
        # Back to the last good bulletins for the next case.
        month good && "$bin" && month new
        return 0
    }
    {   # (the shell's own word on each killed run is not wanted here)
        for ((k = 1; k <= writes; k++)); do
            inject write signal=SIGKILL "$k"
            inject write error=ENOSPC "$k"
            inject write error=EIO "$k"
        done
        inject write signal=SIGTERM 2
        inject write signal=SIGINT 3
        for ((k = 1; k <= 3; k++)); do inject fsync error=EIO "$k"; done
        for ((k = 1; k <= closes; k++)); do inject close error=EIO "$k"; done
        # A score file that cannot be read fails the run, named with the reason.
        for ((k = 1; k <= reads; k++)); do
            inject read error=EIO "$k"
            grep -q -e 'Error Reading Score Data File .* (Input/output error)' \
                -e 'Error Opening PLORGRAF.CFG file for Input .* (Input/output error)' err ||
                fail "read error at $k: $(cat err)"
        done
        for call in openat fchmod linkat; do
            for ((k = 1; k <= 3; k++)); do inject "$call" error=EIO "$k"; done
        done
        # A failed rename puts back the bulletins renamed before it, where
        # the file system swaps names (the test directory's does).
        for ((k = 1; k <= 3; k++)); do inject rename,renameat,renameat2 error=EIO "$k"; done
    } 2>/dev/null
    echo "faults: $writes writes, $closes closes and $reads reads a run, each failed and killed in turn"
    # The directory is synced after the bulletins took their names: a failure
    # there is reported, and the new bulletins stay.
    strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=4 "$bin" >/dev/null 2>err
    status=$?
    [ "$status" -eq 1 ] && [ "$(bulletins)" = "$new" ] || fail "directory sync failure: exit $status"
    grep -q 'Error Writing .* (Input/output error)' err || fail "directory sync failure: $(cat err)"
    month good && "$bin"

    # A file size limit: the write fails and is reported.
    (ulimit -f 4 && month new && "$bin" 2>err >/dev/null)
    status=$?
    [ "$status" -eq 1 ] && [ "$(bulletins)" = "$good" ] || fail "file size limit: exit $status"
    grep -q '(File too large)' err || fail "file size limit: $(cat err)"
    [ "$(newfiles)" = "" ] || fail "file size limit: left $(newfiles)"
fi

# --- 3. Descriptors 0, 1 and 2 closed: no bulletin can become one of them. -----
month good && "$bin"
config out/S.ANS nowhere/S.TXT out/S.RIP >PLORGRAF.CFG
for closed in '<&-' '>&-' '2>&-' '<&- >&- 2>&-'; do
    month new
    eval "\"\$bin\" $closed" 2>/dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "with $closed: exit $status"
    [ "$(bulletins)" = "$good" ] || fail "with $closed: the bulletins changed"
done
config out/S.ANS out/S.TXT out/S.RIP >PLORGRAF.CFG

# --- 4. Links, devices, pipes and hard links. -------------------------------------
expect_refused() {  # ansi-path reason-pattern
    config "$1" out/S.TXT out/S.RIP >PLORGRAF.CFG
    "$bin" >/dev/null 2>err
    status=$?
    [ "$status" -eq 1 ] || fail "$1: exit $status"
    grep -q -e "$2" err || fail "$1: message $(cat err)"
    [ "$(bulletins)" = "$good" ] || fail "$1: the bulletins changed"
}
month good && "$bin"
month new
echo "root's own" >secret && chmod 600 secret
ln -s "$work/secret" out/link.ANS
expect_refused out/link.ANS 'out/link.ANS is a symbolic link; name the file itself'
[ "$(cat secret)" = "root's own" ] || fail "the link's target was written"
ln -s "$work/missing" out/dangling.ANS
expect_refused out/dangling.ANS 'is a symbolic link'
[ -e missing ] && fail "a dangling link's target was created"
ln -s "$work/PLORIX.SCR" out/game.ANS
expect_refused out/game.ANS 'is a symbolic link'
cmp -s PLORIX.SCR "$src"/examples/PLORIX.SCR || fail "a score file was written through a link"
expect_refused /dev/stdout 'is a symbolic link'
mkfifo out/fifo.ANS
expect_refused out/fifo.ANS 'is neither a regular file nor a device'
rm -f out/link.ANS out/dangling.ANS out/game.ANS out/fifo.ANS
expect_refused PLORIX.MB4 "PLORIX.MB4 is one of the game's files"
rm -f PLORIX.MB4
expect_refused PLORIX.MB4 "PLORIX.MB4 is one of the game's files"
[ -e PLORIX.MB4 ] && fail "a missing game file was created as a bulletin"
expect_refused out/S.TXT 'names the same file as'
config out/NEW.TXT out/NEW.TXT NONE >PLORGRAF.CFG
"$bin" 2>err
[ $? -eq 1 ] && grep -q 'out/NEW.TXT names the same file as out/NEW.TXT' err || fail "a new bulletin named twice: $(cat err)"
[ -e out/NEW.TXT ] && fail "a new bulletin named twice was created"
config out/S.ANS out/S.TXT out/S.RIP >PLORGRAF.CFG
month good

if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup out/S.ANS && chmod 640 out/S.ANS
    "$bin" || fail "run over a bulletin of nobody's"
    [ "$(stat -c '%a %U:%G' out/S.ANS)" = "640 nobody:nogroup" ] ||
        fail "mode and owner not kept: $(stat -c '%a %U:%G' out/S.ANS)"
else
    echo "skipped: the owner case needs root"
fi
chmod 604 out/S.TXT
"$bin" && [ "$(stat -c %a out/S.TXT)" = 604 ] || fail "mode not kept: $(stat -c %a out/S.TXT)"
ln out/S.TXT out/OTHER.TXT
# A run as root writes no file with two names (tests/root_blackbox.sh): the
# game's user's run is the one that rewrites it in place.
user_run=("$bin")
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work" && chown -R nobody:nogroup out && cp "$bin" "$work/plorgraf-copy"
    user_run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "$work/plorgraf-copy")
fi
if [ "$(id -u)" -eq 0 ] && ! command -v setpriv >/dev/null; then
    echo "skipped: the hard-linked bulletin as an ordinary user needs setpriv when run as root"
else
    month new && "${user_run[@]}" || fail "run over a hard-linked bulletin"
    cmp -s out/S.TXT out/OTHER.TXT || fail "the other name of a hard-linked bulletin was not updated"
    [ "$(stat -c %h out/S.TXT)" = 2 ] || fail "the hard link was broken"
    grep -q 'Caller number new' out/S.TXT || fail "the hard-linked bulletin is not the new one"
fi
rm -f out/OTHER.TXT

[ "$failures" -eq 0 ] && echo "all cases passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
