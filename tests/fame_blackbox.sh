#!/usr/bin/env bash
# The real program with a history, where only a process of its own shows
# it: a kill at every system call of a run, two runs at once, a run as
# root against a history the game's user can change.
#
#   tests/fame_blackbox.sh PLORGRAF HISTORY_TOOL SOURCE-DIR CASE
#
# CASE is kill, together or root. The history is read back through
# HISTORY_TOOL dump (SQLite's own file access, as the sqlite3 command
# reads it). Exits 77 (skipped), with a line saying why, when the case
# needs a tool or root this machine lacks.
set -u
bin=$(realpath "$1")
tool=$(realpath "$2")
src=$(realpath "$3")
case=$4

skip() { echo "SKIPPED: $*"; exit 77; }
need() { command -v "$1" >/dev/null || skip "$1 is not installed (Debian: $2)"; }
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d "${TMPDIR:-/tmp}/fame.XXXXXX")
# Only this shell removes it (a child forked for a command in the
# background is a copy of this shell, trap included, until it execs).
trap '[ "$BASHPID" != "$$" ] || rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/program" && cp "$bin" "$tool" "$work/program/"
bin=$work/program/$(basename "$bin") tool=$work/program/$(basename "$tool")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
    [ "$failures" -eq 0 ] && echo "$case: all passed" || echo "$case: $failures failed"
    [ "$failures" -eq 0 ]
    exit
}

# A score record, 132 bytes: NAME MONTH DAY YEAR GAMES POINTS.
le() { printf "\\\\x%02x" $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
record() {
    local name=$1 pad
    pad=$((36 - ${#name}))
    printf '%s' "$name"
    head -c "$pad" /dev/zero
    printf "$(printf '\\x%02x\\x%02x' "$2" "$3")$(le "$4" | head -c 8)"
    head -c 62 /dev/zero
    printf "$(le "$5")$(le "$6")"
    head -c 22 /dev/zero
}
# The game's directory DIR on a night: last month's champion and the
# all-time record, each as NAME MONTH DAY YEAR GAMES POINTS.
night() {
    local dir=$1
    shift
    record "$1" "$2" "$3" "$4" "$5" "$6" > "$dir/PLORIX.MB4"
    shift 6
    record "$1" "$2" "$3" "$4" "$5" "$6" > "$dir/PALLTIME.DAT"
}
game() {  # DIR [SECTION LINES...]
    local dir=$1
    shift
    mkdir -p "$dir"
    cp "$src"/examples/PLORIX.SCR "$src"/examples/WORDHIGH.DAT "$dir/"
    { grep -v '^;' "$src/examples/PLORGRAF.CFG" | sed -n '4,22p' > "$work/colours"
      printf 'SCORES.ANS\nSCORES.TXT\nSCORES.RIP\n'
      cat "$work/colours"
      printf '[plorgraf]\nhistory = FAME.DB\nfame-ansi = FAME.ANS\nfame-plain = FAME.TXT\nfame-rip = FAME.RIP\njson = S.JSON\n'
      for line in "$@"; do printf '%s\n' "$line"; done
    } > "$dir/PLORGRAF.CFG"
}
# What the history holds, first_seen left out (the runs' clocks differ):
# integrity_check's word, then the rows; read from a copy, since any
# SQLite program that may write rolls back what a journal left.
holds() {
    local copy=$work/copy.$$
    rm -rf "$copy" && cp -a "$1" "$copy"
    (cd "$copy" && "$tool" dump FAME.DB 2>&1 | sed '/^\(months\|holders\)|/s/|[^|]*$//')
    rm -rf "$copy"
}
bulletins() { (cd "$1" && cat SCORES.ANS SCORES.TXT SCORES.RIP FAME.ANS FAME.TXT FAME.RIP | md5sum); }

case $case in
kill)
    # SIGKILL at every system call of a run that adds a month and a
    # holder: the history as it was or with the run's change whole, never
    # damaged; then the next run gives the new set and the new history,
    # and nothing else is left in the directory.
    need strace strace
    ! grep -qa __asan_init "$bin" || skip "calls counted on a sanitizer build"
    game "$work/old"
    night "$work/old" "Marguerite Okonkwo" 11 28 2026 212 48115 "The Wordsmith" 3 14 2019 1893 402776
    (cd "$work/old" && "$bin" >/dev/null) || fail "the first run failed"
    old_history=$(holds "$work/old")
    night "$work/old" "Champ December" 12 28 2026 230 51000 "Zoe Quinn" 12 30 2026 2000 410000
    rm -rf "$work/new" && cp -a "$work/old" "$work/new"
    (cd "$work/new" && strace -f -qq -o "$work/calls" "$bin" >/dev/null) || fail "the new run failed"
    new_history=$(holds "$work/new")
    new_set=$(bulletins "$work/new")
    new_names=$(ls -A "$work/new")
    [ "$old_history" != "$new_history" ] || fail "the new run changed nothing"
    case $new_history in check\|ok*) ;; *) fail "the new history: $new_history" ;; esac
    mapfile -t names < <(sed -n 's/^\([0-9]* *\)\{0,1\}\([a-z_0-9]*\)(.*/\2/p' "$work/calls")
    declare -A seen=()
    killed=0
    exec 3>&2 2>/dev/null
    for name in "${names[@]}"; do
        seen[$name]=$((${seen[$name]:-0} + 1))
        at="$name #${seen[$name]}"
        rm -rf "$work/w" && cp -a "$work/old" "$work/w"
        (cd "$work/w" && strace -f -qq -o /dev/null -e trace="$name" \
            -e inject="$name:signal=SIGKILL:when=${seen[$name]}" "$bin" >/dev/null 2>&1)
        [ $? -eq 137 ] && killed=$((killed + 1))
        now=$(holds "$work/w")
        [ "$now" = "$old_history" ] || [ "$now" = "$new_history" ] || fail "kill at $at: the history holds $now"
        # A new hall of fame in place means its history is on the disk.
        if cmp -s "$work/w/FAME.TXT" "$work/new/FAME.TXT" && [ "$now" != "$new_history" ]; then
            fail "kill at $at: the new hall of fame is in place before its history"
        fi
        (cd "$work/w" && "$bin" >/dev/null 2>"$work/err") || fail "the run after a kill at $at: $(head -1 "$work/err")"
        [ "$(holds "$work/w")" = "$new_history" ] || fail "kill at $at: the next run's history is not the new one"
        [ "$(bulletins "$work/w")" = "$new_set" ] || fail "kill at $at: the next run's bulletins are not the new set"
        [ "$(ls -A "$work/w")" = "$new_names" ] || fail "kill at $at: left $(ls -A "$work/w" | tr '\n' ' ')"
    done
    exec 2>&3
    echo "killed at $killed of the ${#names[@]} system calls of a run with a history"
    [ "$killed" -ge 100 ] || fail "only $killed runs were killed"
    finish
    ;;

together)
    # Two runs at the same moment, each with its own bulletins and the
    # one history: both succeed (the second waits for the first's
    # transaction), and the month and the new holder are there once.
    mkdir -p "$work/shared"
    for round in $(seq 1 20); do
        rm -rf "$work/a" "$work/b" "$work/shared/FAME.DB"
        for side in a b; do
            game "$work/$side"
            sed -i "s|^history = FAME.DB|history = $work/shared/FAME.DB|" "$work/$side/PLORGRAF.CFG"
            night "$work/$side" "Champ $round" 11 28 2026 212 48115 "Holder $round" 3 14 2019 1893 402776
        done
        (cd "$work/a" && "$bin" >/dev/null 2>"$work/a.err") & a=$!
        (cd "$work/b" && "$bin" >/dev/null 2>"$work/b.err") & b=$!
        wait $a || fail "round $round: the first run failed: $(head -1 "$work/a.err")"
        wait $b || fail "round $round: the second run failed: $(head -1 "$work/b.err")"
        got=$(holds "$work/shared")
        want="check|ok
months|2026-11|date|Champ $round|212|48115|11|28|2026|2026-11-28
holders|1|Holder $round|1893|402776|3|14|2019|2019-03-14"
        [ "$got" = "$want" ] || fail "round $round: the history holds $got"
    done
    finish
    ;;

root)
    # A run as root keeps no history the game's user (here nobody) could
    # have written: a database of theirs, one of root's that they may
    # write, a link they planted; the run fails, says why, and the file,
    # the bulletins and the directory stay as they were. A history of
    # root's in their directory is root's to keep.
    [ "$(id -u)" -eq 0 ] || skip "this case needs root"
    game "$work/g"
    night "$work/g" "Marguerite Okonkwo" 11 28 2026 212 48115 "The Wordsmith" 3 14 2019 1893 402776
    mkdir -p "$work/etc" && mv "$work/g/PLORGRAF.CFG" "$work/etc/" && chmod 755 "$work/etc"
    sed -i "s|^\\([A-Z]*\\.[A-Z]*\\)$|$work/g/\\1|; s|= \\([A-Z]\\)|= $work/g/\\1|" "$work/etc/PLORGRAF.CFG"
    chown -R nobody "$work/g"
    (cd "$work/g" && "$bin" "$work/etc/PLORGRAF.CFG" >/dev/null 2>"$work/err") ||
        fail "a run as root with root's history in the game user's directory: $(head -1 "$work/err")"
    [ "$(stat -c %U "$work/g/FAME.DB")" = root ] || fail "the history is not root's"
    refused() {  # WHAT REASON
        local before
        before=$(cd "$work/g" && ls -lA --time-style=+%s.%N && md5sum ./* 2>/dev/null)
        (cd "$work/g" && "$bin" "$work/etc/PLORGRAF.CFG" >/dev/null 2>"$work/err")
        local status=$?
        [ "$status" -eq 1 ] || fail "$1: exit status $status"
        grep -qF "$2" "$work/err" || fail "$1: said $(head -1 "$work/err")"
        [ "$(cd "$work/g" && ls -lA --time-style=+%s.%N && md5sum ./* 2>/dev/null)" = "$before" ] ||
            fail "$1: the directory changed"
    }
    chown nobody "$work/g/FAME.DB"
    refused "the game user's database" "FAME.DB belongs to another user, not to the run's"
    chown root "$work/g/FAME.DB" && chmod 666 "$work/g/FAME.DB"
    refused "root's database the game user may write" "a run as root keeps no history another user could have changed"
    chmod 644 "$work/g/FAME.DB"
    setpriv --reuid=nobody --regid=nogroup --clear-groups ln -s FAME.DB "$work/g/FAME.DB-journal"
    refused "a journal the game user planted as a link" "FAME.DB-journal is a symbolic link"
    rm "$work/g/FAME.DB-journal"
    # A link among the directories, below one the game's user may write.
    mkdir "$work/g/real" && mv "$work/g/FAME.DB" "$work/g/real/" && chown nobody "$work/g/real"
    setpriv --reuid=nobody --regid=nogroup --clear-groups ln -s real "$work/g/link"
    sed -i "s|^history = .*|history = $work/g/link/FAME.DB|" "$work/etc/PLORGRAF.CFG"
    refused "a link in the game user's directory" "is a symbolic link in a directory user nobody may write"
    finish
    ;;
*)
    echo "unknown case $case"
    exit 2
    ;;
esac
