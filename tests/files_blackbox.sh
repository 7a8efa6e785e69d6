#!/usr/bin/env bash
# How the real program puts bulletins in place where the host makes that
# hard: directories it may not write, other users, long names, stopping
# signals and kills, file systems without unnamed files, ACLs and extended
# attributes, runs at the same moment, score files the machine cannot open,
# full disks and size limits, a configuration check beside runs, a
# directory that may be written but not listed, and one too large to read.
#
#   tests/files_blackbox.sh PLORGRAF SOURCE-DIR CASE
#
# CASE is one of: access names stop kill private acl concurrent scores
# fallbacks inplace check unlisted syncs large case. Exits 77 (skipped), with a line saying why,
# when the case needs a tool, root or a kernel feature this machine lacks.
# Whatever the run does in place runs as the unprivileged user nobody.
set -u
bin=$(realpath "$1")
src=$(realpath "$2")
case=$3

skip() { echo "SKIPPED: $*"; exit 77; }
need() {  # tool package
    command -v "$1" >/dev/null || skip "$1 is not installed (Debian: $2)"
}
need_root() { [ "$(id -u)" -eq 0 ] || skip "this case needs root (it runs parts as another user)"; }
# A sanitizer runtime makes system calls of its own, so counting the
# program's calls is only done on a build without it.
plain_build() { ! grep -qa __asan_init "$bin" || skip "calls counted on a sanitizer build"; }
# The leak checker cannot work in a process that strace traces.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d "${TMPDIR:-/tmp}/bulletin-files.XXXXXX")
mounts=() loops=()
# Only this shell cleans up: a child forked for a command in the
# background (the runs the stop case sends SIGTERM) is a copy of this
# shell, trap included, until it execs, and a signal that reaches it there
# would remove the test's directory mid-run.
cleanup() {
    [ "$BASHPID" = "$$" ] || return 0
    for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null; done
    for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
# A copy the other user may run, wherever the build is.
mkdir "$work/program" && cp "$bin" "$work/program/" && bin=$work/program/$(basename "$bin")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
    [ "$failures" -eq 0 ] && echo "$case: all passed" || echo "$case: $failures failed"
    [ "$failures" -eq 0 ]
    exit
}
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }

cd "$work" || exit 1
cp "$src"/examples/PLORIX.SCR "$src"/examples/PALLTIME.DAT "$src"/examples/WORDHIGH.DAT .
chmod 644 ./*
mkdir out
config() {  # ansi plain rip
    printf '%s\n' "$1" "$2" "$3" 40 1 34 0 34 1 32 0 32 1 33 1 37 0 36 0 37 "" NONE >PLORGRAF.CFG
}
config out/S.ANS out/S.TXT out/S.RIP
# Last month's high score, with a name that differs from run to run.
month() {
    { printf 'Caller number %s' "$1"; head -c $((132 - 14 - ${#1})) /dev/zero; } >PLORIX.MB4
}
hashes() { for f in "$@"; do md5sum <"$f" | cut -c1-32; done | paste -s -d ' '; }
set_of() { hashes out/S.ANS out/S.TXT out/S.RIP; }
# The files of the program's own in a directory: its new files' names.
leftovers() { ls -A "${1:-out}" | grep 'plorgraf' || true; }
# temp_name SIX: the name the program gives a new file drawn as SIX.
. "$src/tests/temp_name.sh"
# The bulletins a run makes from month $1, made in a directory of their own.
reference() {
    local dir=$work/ref-$1
    mkdir -p "$dir/out"
    cp PLORIX.SCR PALLTIME.DAT WORDHIGH.DAT "$dir"
    (cd "$dir" && config out/S.ANS out/S.TXT out/S.RIP && month "$1" && "$bin" >/dev/null &&
        hashes out/S.ANS out/S.TXT out/S.RIP)
}

case $case in

access)
    # A directory the run may not write, another owner in a sticky
    # directory, a bind-mounted bulletin: each bulletin that cannot be
    # replaced but may be written is written in place; a new one where the
    # directory refuses files is an open failure that names the directory.
    need_root
    need setpriv util-linux
    want_old=$(reference old) want_new=$(reference new)
    month old && "$bin" >/dev/null || fail "first run"
    chown nobody:nogroup out/S.ANS out/S.TXT out/S.RIP
    chmod 755 out
    month new
    as_nobody "$bin" >/dev/null 2>err
    status=$?
    [ "$status" -eq 0 ] && [ "$(set_of)" = "$want_new" ] ||
        fail "unwritable directory, writable bulletins: exit $status, $(cat err)"
    [ "$(stat -c %U out/S.ANS)" = nobody ] || fail "a bulletin written in place changed owner"
    rm out/S.RIP
    month old
    as_nobody "$bin" >/dev/null 2>err
    status=$?
    [ "$status" -eq 1 ] && [ ! -e out/S.RIP ] && [ "$(hashes out/S.ANS out/S.TXT)" = "$(cd ref-new && hashes out/S.ANS out/S.TXT)" ] ||
        fail "new bulletin in an unwritable directory: exit $status, $(hashes out/S.ANS out/S.TXT)"
    grep -q -x -F 'plorgraf: Error Opening out/S.RIP file for Output ...... Aborting! (the directory out refuses new files: Permission denied)' err ||
        fail "new bulletin in an unwritable directory: $(cat err)"

    # The set-ID bits of a replaced bulletin are kept, though the new
    # file's writes by a user (not root) clear them.
    rm -rf out && mkdir out && chmod 777 out
    month old && "$bin" >/dev/null && chown nobody:nogroup out/S.ANS out/S.TXT out/S.RIP
    chmod 6755 out/S.ANS && chmod 4755 out/S.TXT && chmod 2755 out/S.RIP
    ino=$(stat -c %i out/S.ANS)
    month new && as_nobody "$bin" >/dev/null 2>err || fail "set-ID bits: $(cat err)"
    [ "$(stat -c %a out/S.ANS out/S.TXT out/S.RIP | paste -s -d ' ')" = "6755 4755 2755" ] && [ "$(set_of)" = "$want_new" ] ||
        fail "set-ID bits: $(stat -c %a out/S.ANS out/S.TXT out/S.RIP | paste -s -d ' ')"
    [ "$(stat -c %i out/S.ANS)" != "$ino" ] || fail "set-ID bits: S.ANS was written in place, not replaced"

    # A sticky directory of root's: S.ANS belongs to daemon but nobody may
    # write it; S.TXT and S.RIP are nobody's own.
    rm -rf out && mkdir out && chmod 1777 out
    month old && "$bin" >/dev/null
    chown daemon out/S.ANS && chmod 666 out/S.ANS
    chown nobody:nogroup out/S.TXT out/S.RIP
    month new
    as_nobody "$bin" >/dev/null 2>err
    status=$?
    [ "$status" -eq 0 ] && [ "$(set_of)" = "$want_new" ] || fail "sticky directory: exit $status, $(cat err)"
    [ "$(stat -c %U out/S.ANS)" = daemon ] || fail "sticky directory: another's bulletin was replaced"
    [ -z "$(leftovers)" ] || fail "sticky directory: left $(leftovers)"

    # A bulletin that is a mount point of its own.
    chmod 755 out
    month old && "$bin" >/dev/null
    cp out/S.TXT bound && chmod 666 bound
    if mount --bind bound out/S.TXT 2>/dev/null; then
        mounts+=("$work/out/S.TXT")
        month new
        "$bin" >/dev/null 2>err
        status=$?
        [ "$status" -eq 0 ] && [ "$(set_of)" = "$want_new" ] || fail "bind-mounted bulletin: exit $status, $(cat err)"
        cmp -s bound out/S.TXT || fail "bind-mounted bulletin: the mounted file is not the new bulletin"
    else
        echo "skipped: a bind-mounted bulletin (mount --bind is refused here)"
    fi
    finish
    ;;

names)
    # Names up to the file system's 255 bytes, new and existing; what
    # killed runs left is removed, and nothing else.
    for length in 239 240 255; do
        name=$(head -c "$length" /dev/zero | tr '\0' 'n')
        # (In the current directory: a configuration line holds 256 bytes.)
        config "$name" out/S.TXT NONE
        for run in new existing; do
            month "$run"
            "$bin" >/dev/null 2>err || fail "a $length-byte name, $run: $(cat err)"
            [ -s "$name" ] || fail "a $length-byte name, $run: no bulletin"
        done
        [ -z "$(leftovers .)" ] || fail "a $length-byte name: left $(leftovers .)"
        rm -f "$name"
    done
    config out/S.ANS out/S.TXT out/S.RIP
    month x && "$bin" >/dev/null
    # What a killed run leaves: its names, and an earlier version's for a
    # bulletin of this run, go. Names a person chose, another version's
    # for a file that is no bulletin of this run, a link, a directory and a
    # file with a second name stay, though some have the run's very names.
    gone=("$(temp_name abc123)" .S.ANS.plorgraf-qwerty .S.RIP.plorgraf-abcdef)
    kept=(.plorgraf-settings .plorgraf-abcdefgh .plorgraf-abcdefghi .plorgraf-abcdefgh.bak .plorgraf-abc
          .plorgraf-ABCDEFGH .notes.plorgraf-backup .OLD.ANS.plorgraf-qwerty .S.ANS.plorgraf-qwert1
          keep.plorgraf-abcdef "$(temp_name linkab)" "$(temp_name dir000)" "$(temp_name second)")
    for f in "${gone[@]}" "${kept[@]:0:10}"; do echo "$f" >"out/$f"; done
    echo "the link's target" >target
    ln -s "$work/target" "out/$(temp_name linkab)"
    mkdir "out/$(temp_name dir000)"
    echo other >other && ln other "out/$(temp_name second)"
    "$bin" >/dev/null || fail "run with stale files"
    for f in "${gone[@]}"; do [ -e "out/$f" ] && fail "not removed: $f"; done
    for f in "${kept[@]}"; do [ -e "out/$f" ] || [ -L "out/$f" ] || fail "removed: $f"; done
    [ -L "out/$(temp_name linkab)" ] && [ "$(cat target)" = "the link's target" ] || fail "the link or its target went"
    # Another user's file with the run's very name in a sticky directory
    # stays, even for a run as root; the root run's own goes.
    if [ "$(id -u)" -eq 0 ]; then
        rm -rf out && mkdir out && chmod 1777 out
        "$bin" >/dev/null
        theirs=$(temp_name theirs) mine=$(temp_name mine00)
        echo theirs >"out/$theirs" && chown nobody "out/$theirs" && echo mine >"out/$mine"
        "$bin" >/dev/null || fail "run in a sticky directory"
        [ -e "out/$theirs" ] || fail "a root run removed another user's $theirs in a sticky directory"
        [ -e "out/$mine" ] && fail "a root run left its own $mine in a sticky directory"
    else
        echo "skipped: another user's file in a sticky directory (needs root)"
    fi
    finish
    ;;

stop)
    # SIGTERM at random moments: no new file is ever left, and the set is
    # never mixed, on a file system with unnamed new files and (bindfs) on
    # one without.
    runs=${PLORGRAF_STOP_RUNS:-300}
    want_a=$(reference a) want_b=$(reference b)
    # The signals are held only while names change: the run's last mask
    # call puts back the mask it started with (here SIGINT and SIGUSR1
    # held by its parent), in a run that makes files and in one that fails.
    if command -v strace >/dev/null; then
        for fault in none renameat2:error=EIO:when=2 fsync:error=EIO:when=4; do
            inject=()
            [ "$fault" = none ] || inject=(-e "inject=$fault")
            masks=$(/usr/bin/python3 -c 'import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT, signal.SIGUSR1})
os.execvp(sys.argv[1], sys.argv[1:])' strace -f -qq -e trace=rt_sigprocmask,renameat2,fsync "${inject[@]}" \
                "$bin" 2>&1 >/dev/null)
            status=$?
            [ "$status" -eq "$([ "$fault" = none ] && echo 0 || echo 1)" ] || fail "the fault $fault: exit $status"
            last=$(printf '%s\n' "$masks" | grep rt_sigprocmask | tail -1)
            [ "$last" = "rt_sigprocmask(SIG_SETMASK, [INT USR1], NULL, 8) = 0" ] ||
                fail "a run with the fault $fault ends with the mask $last"
        done
        # An ignored SIGHUP (nohup) stays ignored: one that comes while the
        # names change, or once the bulletins are in place, ends no run.
        for call in renameat2 unlinkat; do
            month b && "$bin" >/dev/null && month a
            (trap '' HUP && exec strace -f -qq -o /dev/null -e trace=$call -e inject=$call:signal=SIGHUP:when=1 \
                "$bin") >/dev/null 2>err
            status=$?
            [ "$status" -eq 0 ] && [ "$(set_of)" = "$want_a" ] && [ -z "$(leftovers)" ] ||
                fail "an ignored SIGHUP at $call: exit $status, $(cat err), left $(leftovers)"
        done
    else
        echo "skipped: the mask at the end of a run (strace is not installed; Debian: strace)"
    fi
    dirs=(out)
    if command -v bindfs >/dev/null && [ -e /dev/fuse ] && mkdir fused && bindfs out fused 2>/dev/null; then
        mounts+=("$work/fused")
        dirs+=(fused)
    else
        echo "skipped on a file system without unnamed files: bindfs or FUSE missing (Debian: bindfs)"
    fi
    for dir in "${dirs[@]}"; do
        config "$dir/S.ANS" "$dir/S.TXT" "$dir/S.RIP"
        month a && "$bin" >/dev/null
        state=$want_a stopped=0
        for ((i = 1; i <= runs; i++)); do
            if ((i % 2)); then month b; next=$want_b; else month a; next=$want_a; fi
            "$bin" >/dev/null 2>err &
            pid=$!
            sleep "0.00$((RANDOM % 6))$((RANDOM % 10))"
            kill -TERM "$pid" 2>/dev/null
            wait "$pid"
            [ $? -eq 143 ] && stopped=$((stopped + 1))
            now=$(hashes "$dir/S.ANS" "$dir/S.TXT" "$dir/S.RIP")
            if [ "$now" = "$next" ]; then
                state=$now
            elif [ "$now" != "$state" ]; then
                fail "$dir, run $i: a mixed set ($now; $(cat err)) $(ls -la $dir PLORGRAF.CFG PLORIX.MB4 program 2>&1 | tr "\n" " ")"
                state=$now
            fi
            [ -z "$(leftovers "$dir")" ] && continue
            fail "$dir, run $i: left $(leftovers "$dir")"
            break
        done
        echo "$dir: $runs runs, $stopped stopped by SIGTERM"
        [ "$stopped" -gt 0 ] || fail "$dir: no run was stopped"
    done
    finish
    ;;

kill)
    # SIGKILL at every system call from the first fsync on; the run after
    # it leaves the new bulletins and nothing else.
    need strace strace
    plain_build
    want_new=$(reference new)
    month old && "$bin" >/dev/null
    month new
    strace -f -qq -o calls "$bin" >/dev/null
    mapfile -t names < <(sed -n 's/^\([0-9]* *\)\{0,1\}\([a-z_0-9]*\)(.*/\2/p' calls)
    declare -A seen=()
    killed=0 tried=0 first=
    # (the shell's own word on each killed run is not wanted here)
    exec 3>&2 2>/dev/null
    for name in "${names[@]}"; do
        seen[$name]=$((${seen[$name]:-0} + 1))
        [ -z "$first" ] && [ "$name" != fsync ] && continue
        first=yes
        tried=$((tried + 1))
        month old && "$bin" >/dev/null && month new
        strace -f -qq -o /dev/null -e trace="$name" -e inject="$name:signal=SIGKILL:when=${seen[$name]}" \
            "$bin" >/dev/null 2>&1
        status=$?
        [ "$status" -eq 137 ] && killed=$((killed + 1))
        "$bin" >/dev/null 2>err || fail "the run after a kill at $name #${seen[$name]}: $(cat err)"
        [ -z "$(leftovers)" ] || fail "kill at $name #${seen[$name]}: left $(leftovers)"
        [ "$(set_of)" = "$want_new" ] || fail "kill at $name #${seen[$name]}: not the new bulletins"
    done
    exec 2>&3
    echo "killed at $killed of the $tried system calls from the first fsync on"
    [ "$killed" -ge 10 ] || fail "only $killed runs were killed"
    finish
    ;;

private)
    # Where no unnamed file can be made, the named new file is created
    # readable by its owner alone: another user watching the directory
    # never reads a byte of bulletins only their owner may read.
    need_root
    need setpriv util-linux
    need inotifywait inotify-tools
    month old && "$bin" >/dev/null
    chmod 600 out/S.ANS out/S.TXT out/S.RIP
    chmod 755 out
    fused=
    need strace strace
    if command -v bindfs >/dev/null && [ -e /dev/fuse ] && mkdir fused && bindfs out fused 2>/dev/null; then
        mounts+=("$work/fused")
        fused=yes
        config fused/S.ANS fused/S.TXT fused/S.RIP
    else
        echo "no bindfs or FUSE here (Debian: bindfs): the unnamed file is refused with strace instead"
        config out/S.ANS NONE NONE
    fi
    : >stolen && chmod 666 stolen
    # Each new name in the directory, read at once by nobody.
    { setpriv --reuid=nobody --regid=nogroup --clear-groups inotifywait -m -e create --format %f out 2>watching &
      echo $! >watcher; wait; } |
        while read -r f; do as_nobody cat "out/$f" >/dev/null 2>&1 && echo "$f" >>stolen; done &
    # The runs start once the watch is set, however long that takes.
    for ((w = 0; w < 1200; w++)); do grep -q 'Watches established' watching && break; sleep 0.05; done
    grep -q 'Watches established' watching || fail "the watch was not set within a minute: $(cat watching)"
    made=0
    # Each write of the run is held up a little, so that the watcher has
    # all the time it needs while the new file is being written.
    slow=(strace -f -qq -o /dev/null -e trace=write,openat -e inject=write:delay_enter=3000)
    for ((i = 1; i <= 20; i++)); do
        month "$i"
        if [ -n "$fused" ]; then
            "${slow[@]}" "$bin" >/dev/null || fail "run $i through bindfs"
        else
            # The unnamed file refused as a file system without them does.
            at=$(strace -f -qq -e trace=openat "$bin" 2>&1 >/dev/null | grep -n 'O_TMPFILE' | head -1 | cut -d: -f1)
            "${slow[@]}" -e inject="openat:error=$( ((i % 2)) && echo EOPNOTSUPP || echo EISDIR):when=$at" \
                "$bin" >/dev/null || fail "run $i with the unnamed file refused"
        fi
        made=$((made + 1))
    done
    sleep 0.3
    kill "$(cat watcher)"
    wait
    [ -s stolen ] && fail "another user read $(wc -l <stolen) new files: $(head -3 stolen | tr '\n' ' ')"
    [ "$(stat -c %a out/S.ANS)" = 600 ] || fail "the new bulletin's mode is $(stat -c %a out/S.ANS)"
    [ -z "$(leftovers)" ] || fail "left $(leftovers)"
    echo "$made runs with named new files watched by another user"
    finish
    ;;

acl)
    # An access ACL and user.* attributes are kept; a default ACL of the
    # directory gives a replaced bulletin nothing the old one lacked, and a
    # new bulletin what any new file gets there. Unnamed and named new files
    # alike (the named ones by refusing unnamed files with strace).
    need setfacl acl
    need setfattr attr
    need strace strace
    month old && "$bin" >/dev/null
    setfacl -m u:nobody:r out/S.ANS 2>/dev/null && setfattr -n user.plorgraf -v kept out/S.ANS 2>/dev/null ||
        skip "this file system keeps no ACLs or user attributes"
    setfacl -d -m u:daemon:rw out
    acl_of() { getfacl -c -p "$1" 2>/dev/null; }
    # run BULLETIN HOW: one run writing only that bulletin.
    run() {
        config "$1" NONE NONE
        if [ "$2" = unnamed ]; then
            "$bin" >/dev/null 2>err
        else
            local at there=
            [ -e "$1" ] && there=yes
            at=$(strace -f -qq -e trace=openat "$bin" 2>&1 >/dev/null | grep -n 'O_TMPFILE' | head -1 | cut -d: -f1)
            [ -n "$there" ] || rm "$1"
            strace -f -qq -o /dev/null -e trace=openat -e inject="openat:error=EOPNOTSUPP:when=$at" \
                "$bin" >/dev/null 2>err
        fi
        local status=$?
        [ "$status" -eq 0 ] || fail "$2, $1: exit $status, $(cat err)"
    }
    for how in unnamed named; do
        setfacl -b out/S.TXT
        chmod 640 out/S.TXT
        rm -f out/NEW.RIP
        before_ans=$(acl_of out/S.ANS) before_txt=$(acl_of out/S.TXT)
        month "$how"
        run out/S.ANS "$how"
        run out/S.TXT "$how"
        run out/NEW.RIP "$how"
        [ "$(acl_of out/S.ANS)" = "$before_ans" ] || fail "$how: the ACL of S.ANS: $(acl_of out/S.ANS)"
        [ "$(getfattr --only-values -n user.plorgraf out/S.ANS 2>/dev/null)" = kept ] ||
            fail "$how: the user attribute of S.ANS is lost"
        [ "$(acl_of out/S.TXT)" = "$before_txt" ] || fail "$how: S.TXT got wider: $(acl_of out/S.TXT)"
        # (touch makes a file as any program does, with mode 0666.)
        rm -f out/ANY && touch out/ANY
        [ "$(acl_of out/NEW.RIP)" = "$(acl_of out/ANY)" ] && acl_of out/ANY | grep -q '^user:daemon:rw-$' ||
            fail "$how: a new bulletin is not made as any new file: $(acl_of out/NEW.RIP | tr '\n' ' ')"
        rm out/ANY
        [ -z "$(leftovers)" ] || fail "$how: left $(leftovers)"
    done
    finish
    ;;

concurrent)
    # Eight runs at once, none of the bulletins there yet: the set is
    # always one run's.
    rounds=${PLORGRAF_CONCURRENT_ROUNDS:-25}
    declare -A owner=()
    for r in 1 2 3 4 5 6 7 8; do
        mkdir "run$r" && cp PLORIX.SCR PALLTIME.DAT WORDHIGH.DAT "run$r"
        (cd "run$r" && config "$work/out/S.ANS" "$work/out/S.TXT" "$work/out/S.RIP" && month "$r")
        for h in $(reference "$r"); do owner[$h]=$r; done
    done
    mixed=0
    for ((round = 1; round <= rounds; round++)); do
        rm -f out/*
        for r in 1 2 3 4 5 6 7 8; do (cd "run$r" && exec "$bin" >/dev/null 2>&1) & done
        wait
        runs=""
        for h in $(set_of 2>/dev/null); do runs+="${owner[$h]:-?} "; done
        set -- $runs
        [ $# -eq 3 ] && [ "$1" = "$2" ] && [ "$2" = "$3" ] && [ "$1" != "?" ] || mixed=$((mixed + 1))
    done
    echo "$rounds rounds of 8 runs at once, $mixed mixed"
    [ "$mixed" -eq 0 ] || fail "$mixed of $rounds rounds ended with a mixed set"
    # Another holder of the directory's lock, every time: the run stops
    # before it writes, with new bulletins and with old ones.
    need flock util-linux
    for state in new old; do
        [ "$state" = new ] && rm -f out/*
        before=$(ls -A out | tr '\n' ' ')
        (cd run1 && flock -n -x "$work/out" "$bin" >/dev/null 2>err)
        status=$?
        [ "$status" -eq 1 ] || fail "a held directory, $state bulletins: exit $status"
        grep -q "Error Opening $work/out/S.ANS file for Output .* (Held by another program)" run1/err ||
            fail "a held directory, $state bulletins: $(cat run1/err)"
        [ "$(ls -A out | tr '\n' ' ')" = "$before" ] || fail "a held directory, $state bulletins: out changed"
        (cd run1 && "$bin" >/dev/null)
    done
    finish
    ;;

scores)
    # A score file the machine cannot open fails the run; one that is not
    # there or refused keeps its message and default.
    need strace strace
    month old && "$bin" >/dev/null
    before=$(set_of)
    month new
    for error in EIO EMFILE ENFILE ENOMEM; do
        for file in PLORIX.SCR PALLTIME.DAT; do
            strace -f -qq -o /dev/null -P "$file" -e trace=openat -e inject="openat:error=$error" "$bin" >out.txt 2>err.all
            status=$?
            grep -v '^strace: ' err.all >err
            [ "$status" -eq 1 ] && [ "$(set_of)" = "$before" ] || fail "$error at $file: exit $status"
            grep -q "Error Opening Score Data File $file ...... Aborting! (" err || fail "$error at $file: $(cat err)"
            [ "$(wc -l <err)" -eq 1 ] || fail "$error at $file: more than one line: $(cat err)"
            grep -q 'Error Opening Score Data File' out.txt && fail "$error at $file: also told as a missing file"
        done
    done
    strace -f -qq -o /dev/null -P PLORIX.SCR -e trace=openat -e inject=openat:error=EIO "$bin" >/dev/null 2>err
    grep -q 'PLORIX.SCR ...... Aborting! (Input/output error)$' err || fail "EIO: the reason: $(cat err)"
    strace -f -qq -o /dev/null -P PLORIX.SCR -e trace=openat -e inject=openat:error=EACCES "$bin" >out.txt 2>err
    status=$?
    [ "$status" -eq 0 ] && grep -q 'Error Opening Score Data File PLORIX.SCR' out.txt || fail "EACCES: exit $status, $(cat out.txt err)"
    # A read or the lists' rewind (for the RIPscrip bulletin's second
    # reading) that fails fails the run, as a failed open does.
    before=$(set_of)
    for fault in PLORIX.MB4:read PALLTIME.DAT:read PLORIX.SCR:read WORDHIGH.DAT:read PLORIX.SCR:lseek \
                 WORDHIGH.DAT:lseek; do
        file=${fault%:*} call=${fault#*:}
        strace -f -qq -o /dev/null -P "$file" -e trace="$call" -e inject="$call:error=EIO" "$bin" >out.txt 2>err.all
        status=$?
        grep -v '^strace: ' err.all >err
        [ "$status" -eq 1 ] && [ "$(set_of)" = "$before" ] || fail "EIO at $call of $file: exit $status, $(cat err)"
        [ "$(cat err)" = "plorgraf: Error Reading Score Data File $file ...... Aborting! (Input/output error)" ] ||
            fail "EIO at $call of $file: $(cat err)"
    done
    # The old files, swapped out under temporary names, that cannot be
    # removed: the run has put the new set in place, and names each one;
    # the next run removes them.
    want_new=$(reference new)
    strace -f -qq -o /dev/null -e trace=unlinkat -e inject=unlinkat:error=EIO "$bin" >/dev/null 2>err
    status=$?
    [ "$status" -eq 0 ] && [ "$(set_of)" = "$want_new" ] || fail "EIO at the last unlinks: exit $status, $(cat err)"
    left=$(leftovers)
    [ "$(echo "$left" | wc -w)" -eq 3 ] || fail "EIO at the last unlinks: left $left"
    for f in $left; do
        grep -q -x -F "plorgraf: out/$f could not be removed (Input/output error): a file this run left, which no caller reads; a run of its owner's in that directory removes it" err ||
            fail "EIO at the last unlinks: $f not named: $(cat err)"
    done
    [ "$(wc -l <err)" -eq 3 ] || fail "EIO at the last unlinks: $(cat err)"
    "$bin" >/dev/null 2>err && [ -z "$(leftovers)" ] || fail "the run after: left $(leftovers), $(cat err)"
    finish
    ;;

fallbacks)
    # File systems that refuse a permission change that changes nothing,
    # a host where unnamed files cannot be linked, and no null device.
    need strace strace
    month old && "$bin" >/dev/null
    chmod 600 out/S.ANS out/S.TXT out/S.RIP
    month new
    strace -f -qq -o /dev/null -e trace=fchmod -e inject=fchmod:error=ENOSYS "$bin" >/dev/null 2>err ||
        fail "fchmod ENOSYS on bulletins of mode 600: $(cat err)"
    # Where the new file cannot get the old one's mode (made 0600, it must
    # become 0644), owner or attributes, the bulletin is written in place,
    # as it always could be, and keeps them; the others are still replaced.
    want_old=$(reference old) want_new=$(reference new)
    chmod 644 out/S.ANS
    refusals=(fchmod:error=ENOSYS fchmod:error=EOPNOTSUPP fchmod:error=EPERM flistxattr:error=E2BIG)
    [ "$(id -u)" -eq 0 ] && chown nobody out/S.ANS && refusals+=(fchown:error=EPERM)
    owner=$(stat -c %U out/S.ANS) next=old
    for refusal in "${refusals[@]}"; do
        month "$next"
        [ "$next" = old ] && want=$want_old next=new || want=$want_new next=old
        ans=$(stat -c %i out/S.ANS) txt=$(stat -c %i out/S.TXT)
        strace -f -qq -o /dev/null -e trace="${refusal%%:*}" -e inject="$refusal" "$bin" >/dev/null 2>err
        status=$?
        [ "$status" -eq 0 ] && [ "$(set_of)" = "$want" ] || fail "$refusal: exit $status, $(cat err)"
        [ "$(stat -c %i out/S.ANS)" = "$ans" ] || fail "$refusal: S.ANS was replaced, not written in place"
        [ "$(stat -c %a:%U out/S.ANS)" = "644:$owner" ] || fail "$refusal: S.ANS is $(stat -c %a:%U out/S.ANS)"
        case $refusal in
        fchmod*) [ "$(stat -c %i out/S.TXT)" != "$txt" ] || fail "$refusal: S.TXT (no change of mode) was not replaced" ;;
        esac
        [ -z "$(leftovers)" ] || fail "$refusal: left $(leftovers)"
    done
    echo "written in place under ${refusals[*]}"
    strace -f -qq -o /dev/null -e trace=linkat -e inject=linkat:error=ENOENT "$bin" >/dev/null 2>err ||
        fail "linkat ENOENT: $(cat err)"
    [ "$(stat -c %a out/S.ANS)" = 644 ] || fail "linkat ENOENT: mode $(stat -c %a out/S.ANS)"
    [ -z "$(leftovers)" ] || fail "linkat ENOENT: left $(leftovers)"
    if [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null; then
        # The run fails at its second bulletin; its message must not reach
        # the first, whatever descriptor that one got.
        before=$(set_of)
        config out/S.ANS nowhere/S.TXT out/S.RIP
        for closed in '>&- 2>&-' '<&- >&- 2>&-'; do
            unshare -m --propagation private sh -c "mount -t tmpfs none /dev && exec \"\$0\" $closed" "$bin"
            status=$?
            [ "$status" -eq 1 ] && [ "$(set_of)" = "$before" ] || fail "no /dev/null, $closed: exit $status"
        done
    else
        echo "skipped: no /dev/null (needs root and unshare -m)"
    fi
    finish
    ;;

inplace)
    # A hard-linked bulletin is written in place; a size limit or a full
    # disk is found before it is touched.
    need_root
    need setpriv util-linux
    want_ans=$(reference new | cut -d' ' -f1)
    chown nobody:nogroup . out
    config out/S.ANS NONE NONE
    month old && as_nobody "$bin" >/dev/null
    as_nobody ln out/S.ANS out/OTHER.ANS
    # Over a longer file: the bulletin is cut to its own length, whole,
    # under both names.
    as_nobody sh -c 'head -c 100000 /dev/urandom >out/S.ANS'
    month new && as_nobody "$bin" >/dev/null 2>err || fail "in place over a longer file: $(cat err)"
    [ "$(hashes out/S.ANS out/OTHER.ANS)" = "$want_ans $want_ans" ] && [ "$(stat -c %h out/S.ANS)" = 2 ] ||
        fail "in place over a longer file: $(stat -c '%s %h' out/S.ANS), not the new bulletin whole"
    month old && as_nobody "$bin" >/dev/null
    before=$(hashes out/S.ANS)
    month new
    (ulimit -f 4 && as_nobody "$bin" >/dev/null 2>err)
    status=$?
    [ "$status" -eq 1 ] && [ "$(hashes out/S.ANS out/OTHER.ANS)" = "$before $before" ] ||
        fail "size limit: exit $status, $(cat err)"
    grep -q '(File too large)' err || fail "size limit: $(cat err)"
    if unshare -m --propagation private true 2>/dev/null; then
        # A 64 KiB file system holding the bulletin, 600 bytes of it, and
        # little room besides.
        cat >full.sh <<'EOF'
set -e
mount -t tmpfs -o size=64k,mode=777 none out
head -c 600 "$2" >out/S.ANS && ln out/S.ANS out/OTHER.ANS && chown nobody:nogroup out/S.ANS
head -c 61440 /dev/zero >out/filler 2>/dev/null || true
before=$(md5sum <out/S.ANS)
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups "$1" >/dev/null 2>err || status=$?
[ "$status" -eq 1 ] || { echo "full disk: exit $status"; exit 1; }
[ "$(md5sum <out/S.ANS)" = "$before" ] && [ "$(md5sum <out/OTHER.ANS)" = "$before" ] || { echo "full disk: the bulletin changed"; exit 1; }
grep -q '(No space left on device)' err || { echo "full disk: $(cat err)"; exit 1; }
rm out/filler
setpriv --reuid=nobody --regid=nogroup --clear-groups "$1" >/dev/null || { echo "room again: $(cat err)"; exit 1; }
cmp -s out/S.ANS out/OTHER.ANS && [ "$(stat -c %h out/S.ANS)" = 2 ] || { echo "room again: the names differ"; exit 1; }
EOF
        unshare -m --propagation private sh full.sh "$bin" "$src/examples/PLORIX.SCR" || fail "$(cat err 2>/dev/null)"
    else
        echo "skipped: a full small file system (needs unshare -m)"
    fi
    finish
    ;;

check)
    # A check changes nothing: no file made or removed (a killed run's
    # temporaries stay for the run), no mode, size or time stamp of the
    # bulletins, their directory or the game's files changed; and it stands
    # in no run's way: stopped at any of its opens, a run meanwhile works.
    need strace strace
    month old && "$bin" >/dev/null
    config out/S.ANS out/S.TXT out/NEW.RIP
    echo stale >"out/$(temp_name abc123)" && echo stale >out/.S.ANS.plorgraf-qwerty
    mkdir "$work/log"
    # Names, kinds, modes, sizes, owners, links and times (of access too,
    # but for the files the check reads), bytes.
    snap() {
        find out -printf '%p %y %m %s %U %n %A@ %T@ %C@\n' | sort
        find PLORGRAF.CFG PLORIX.* ./*.DAT . -maxdepth 0 -printf '%p %y %m %s %U %n %T@ %C@\n' | sort
        find out PLORGRAF.CFG PLORIX.* ./*.DAT -type f -print0 | sort -z | xargs -0 md5sum
    }
    # (The first look at a directory sets its time of access: it is taken
    # before the snapshot.)
    snap >/dev/null
    before=$(snap)
    "$bin" --check >"$work/log/out" 2>&1
    status=$?
    [ "$status" -eq 0 ] && [ "$(cat "$work/log/out")" = "no problems found" ] ||
        fail "check: exit $status, $(cat "$work/log/out")"
    [ "$(snap)" = "$before" ] || fail "the check changed: $(diff <(echo "$before") <(snap) | head -6)"
    # A bulletin held by another program is told, as the run would meet it.
    exec 7>out/S.TXT && flock -n 7
    "$bin" --check >"$work/log/out" 2>&1
    grep -q 'out/S.TXT: Held by another program' "$work/log/out" || fail "a held bulletin: $(cat "$work/log/out")"
    # Where the kernel's table of locks cannot be read, the check tells no
    # held file (it takes no lock to find out) and says so.
    strace -f -qqq -o /dev/null -P /proc/locks -e trace=openat -e inject=openat:error=ENOENT "$bin" --check \
        >"$work/log/out" 2>&1
    status=$?
    [ "$status" -eq 0 ] && ! grep -q 'Held by another program' "$work/log/out" &&
        grep -q -x -F "PALLTIME.DAT: note: the kernel's table of locks (/proc/locks) cannot be read here: the check does not tell whether another program holds this file or a bulletin" "$work/log/out" ||
        fail "no table of locks: exit $status, $(cat "$work/log/out")"
    exec 7>&-
    # So are a held directory and a held all-time file, told from the
    # kernel's table of locks: the check takes no lock at all, not even for
    # a moment (in which a run would find it held, or read the all-time
    # file's default record).
    flock -n out "$bin" --check >"$work/log/out" 2>&1
    grep -q 'out/S.ANS: Held by another program' "$work/log/out" || fail "a held directory: $(cat "$work/log/out")"
    flock -n PALLTIME.DAT "$bin" --check >"$work/log/out" 2>&1
    grep -q '^PALLTIME.DAT: cannot be opened (Held by another program)' "$work/log/out" ||
        fail "a held all-time file: $(cat "$work/log/out")"
    locks=$(strace -f -qq -e trace=flock,fcntl "$bin" --check 2>&1 >/dev/null | grep -c -E 'flock\(|F_SETLK|F_OFD_SETLK')
    [ "$locks" -eq 0 ] || fail "the check took $locks locks"
    # The check stopped right after each of its opens, reads and locks in
    # turn: a run meanwhile finds every bulletin, directory and score file
    # free, and reads the all-time file.
    runs=0 stops=0 next=new
    for call in openat read flock; do
        strace -qq -o "$work/log/calls" -e trace=$call "$bin" --check >/dev/null
        calls=$(grep -c "^$call(" "$work/log/calls")
        stops=$((stops + calls))
        for ((n = 1; n <= calls; n++)); do
            : >"$work/log/trace"
            # (In a session of its own: a stopped process in the script's
            # process group gets the kernel's SIGHUP when the group is
            # orphaned, as it can be under a test runner.)
            setsid strace -qq -o "$work/log/trace" -e trace=$call -e inject=$call:signal=SIGSTOP:when=$n \
                "$bin" --check >"$work/log/out" 2>&1 &
            tracer=$!
            for ((t = 0; t < 3000; t++)); do
                grep -q 'stopped by SIGSTOP' "$work/log/trace" && break
                kill -0 "$tracer" 2>/dev/null || break
                sleep 0.01
            done
            checker=$(pgrep -P "$tracer")
            if [ -z "$checker" ] || ! grep -q 'stopped by SIGSTOP' "$work/log/trace"; then
                kill "$tracer" 2>/dev/null
                wait "$tracer"
                # A check with fewer calls than the one counted (its reads
                # of the kernel's table of locks follow the table's size,
                # which other programs change) has no call n: nothing to
                # stop at.
                [ "$(grep -c "^$call(" "$work/log/trace")" -lt "$n" ] && continue
                fail "$call $n: the check did not stop: $(tail -3 "$work/log/trace")"
                continue
            fi
            month "$next"
            [ "$next" = new ] && next=old || next=new
            "$bin" >"$work/log/run" 2>&1 && [ ! -s "$work/log/run" ] ||
                fail "a run while the check stood at $call $n: $(cat "$work/log/run")"
            grep -q NoOneYet out/S.TXT && fail "a run while the check stood at $call $n: the all-time default"
            runs=$((runs + 1))
            kill -CONT "$checker"
            wait "$tracer"
            grep -q 'problems\? found' "$work/log/out" || fail "the check stopped at $call $n did not end: $(cat "$work/log/out")"
        done
    done
    echo "$runs runs while the check stood at one of its $stops opens and reads"
    [ "$runs" -ge 8 ] || fail "only $runs runs"
    finish
    ;;

unlisted)
    # A bulletin directory its owner may write and enter but not list
    # (0300): the bulletins are still replaced whole, new and old, without
    # the directory's lock, sync or sweep; the check finds no problem.
    need_root
    need setpriv util-linux
    want_old=$(reference old) want_new=$(reference new)
    chown nobody:nogroup . out
    chmod 300 out
    for next in old new old; do
        month "$next"
        [ "$next" = old ] && want=$want_old || want=$want_new
        ino=$(stat -c %i out/S.ANS 2>/dev/null)
        as_nobody "$bin" >/dev/null 2>err
        status=$?
        [ "$status" -eq 0 ] && [ "$(set_of)" = "$want" ] || fail "run ($next) in a 0300 directory: exit $status, $(cat err)"
        [ -z "$ino" ] || [ "$(stat -c %i out/S.ANS)" != "$ino" ] || fail "run ($next): S.ANS was not replaced"
        [ -z "$(leftovers)" ] || fail "run ($next): left $(leftovers)"
    done
    # (No problem; its one note: a root run would refuse the
    # configuration, which nobody may change.)
    as_nobody "$bin" --check >out.txt 2>&1
    grep -q 'S\.\(ANS\|TXT\|RIP\)' out.txt && fail "check of a 0300 directory: $(cat out.txt)"
    grep -q "^PLORGRAF.CFG: note: a run as root would refuse it; this user's runs read it\$" out.txt || fail "check of a 0300 directory: $(cat out.txt)"
    grep -q '^no problems found$' out.txt || fail "check of a 0300 directory: $(cat out.txt)"
    [ "$(stat -c %a out)" = 300 ] || fail "the directory's mode changed"
    finish
    ;;

syncs)
    # One sync for each new file and one for the directory they share.
    need strace strace
    month old && "$bin" >/dev/null
    syncs=$(strace -f -qq -e trace=fsync,fdatasync,sync,syncfs "$bin" 2>&1 >/dev/null | grep -c 'sync')
    [ "$syncs" -eq 4 ] || fail "$syncs syncs for three bulletins in one directory"
    echo "$syncs syncs for three bulletins in one directory"
    finish
    ;;

large)
    # A bulletin directory too large to read at little cost: a run reads
    # none of it, and what a run killed after naming its new files left is
    # still found, by name, and removed; what only a reading of the
    # directory could find stays.
    need strace strace
    plain_build
    want_new=$(reference new)
    month old && "$bin" >/dev/null
    (cd out && seq -f 'other%05.0f' 1 2000 | xargs touch)
    [ "$(stat -c %s out)" -gt 16384 ] || skip "2,000 names take only $(stat -c %s out) bytes of listing here"
    drawn=$(temp_name abc123)
    echo stale >"out/$drawn" && echo stale >out/.S.ANS.plorgraf-qwerty
    ours() { leftovers | grep -v -x -e "$drawn" -e '.S.ANS.plorgraf-qwerty' || true; }
    exec 3>&2 2>/dev/null
    # (The first linkat asks how unnamed files get a name, and makes none.)
    for kill in linkat:3 linkat:4 renameat2:1 renameat2:3 unlinkat:1 unlinkat:3; do
        call=${kill%:*} k=${kill#*:}
        month old && "$bin" >/dev/null && month new
        strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=SIGKILL:when=$k" "$bin" >/dev/null
        [ -n "$(ours)" ] || fail "a kill at $call #$k left no new file to find"
        strace -f -qq -o "$work/calls" -e trace=getdents64 "$bin" >/dev/null 2>err || fail "the run after a kill at $call #$k: $(cat err)"
        [ -z "$(ours)" ] || fail "a kill at $call #$k: left $(ours)"
        [ "$(set_of)" = "$want_new" ] || fail "a kill at $call #$k: not the new bulletins"
        grep -q getdents64 "$work/calls" && fail "a run read the large directory: $(grep -c getdents64 "$work/calls") calls"
    done
    exec 2>&3
    [ -e "out/$drawn" ] && [ -e out/.S.ANS.plorgraf-qwerty ] || fail "a name found only by reading the directory was removed"
    finish
    ;;

case)
    # Names that differ only in case are one file, as DOS took them: on a
    # file system that folds case (exFAT through FUSE, whose inodes cannot
    # tell two spellings apart, FAT, a case-folding ext4 directory), and,
    # where none can be mounted here, on the file system the test runs on.
    mkdir fat
    here=fat
    # (exfat-fuse run by root mounts a block device: the image's loop device)
    if [ "$(id -u)" -eq 0 ] && command -v mount.exfat-fuse >/dev/null && command -v mkfs.exfat >/dev/null &&
        [ -c /dev/fuse ] && head -c 8M /dev/zero >fat.img && mkfs.exfat fat.img >/dev/null 2>&1 &&
        loop=$(losetup -f --show fat.img 2>/dev/null) && loops+=("$loop") &&
        mount.exfat-fuse -o "allow_other,uid=$(id -u nobody),gid=$(id -g nobody)" "$loop" fat >/dev/null 2>&1; then
        mounts+=("$work/fat")
        echo "on exFAT through FUSE"
    elif [ "$(id -u)" -eq 0 ] && command -v mkfs.vfat >/dev/null && head -c 8M /dev/zero >fat.img &&
        mkfs.vfat fat.img >/dev/null 2>&1 && mount -o loop,umask=000 fat.img fat 2>/dev/null; then
        mounts+=("$work/fat")
        echo "on FAT"
    elif [ "$(id -u)" -eq 0 ] && command -v mkfs.ext4 >/dev/null && mkfs.ext4 -q -F -O casefold fat.img 2>/dev/null &&
        mount -o loop fat.img fat 2>/dev/null && mkdir fat/folded && chattr +F fat/folded 2>/dev/null; then
        mounts+=("$work/fat")
        here=fat/folded
        echo "on a case-folding ext4 directory"
    else
        echo "no file system that folds case can be mounted here (needs root with exfat-fuse, vfat or ext4 casefold): the rule on this one"
    fi
    cp PLORIX.SCR PALLTIME.DAT WORDHIGH.DAT "$here"
    # As root the runs are the game's user's, in a directory of theirs.
    run=("$bin")
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        chown nobody:nogroup "$here" 2>/dev/null
        run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "$bin")
    fi
    cd "$here" || exit 1
    note='(names that differ only in the case of their letters are one file)'
    config S.ANS s.ans NONE
    month x
    "${run[@]}" >/dev/null 2>err
    [ $? -eq 1 ] && grep -q -x -F "plorgraf: Error Opening s.ans file for Output ...... Aborting! (s.ans names the same file as S.ANS $note)" err ||
        fail "S.ANS and s.ans: $(cat err)"
    ls | grep -qi '^s\.ans$' && fail "S.ANS and s.ans: a bulletin was made"
    "${run[@]}" --check >out.txt 2>&1
    grep -q -F "plainPath: the run cannot write s.ans: it names the same file as line 1 (ansiPath) $note" out.txt ||
        fail "the check of S.ANS and s.ans: $(cat out.txt)"
    # A bulletin spelt as a score file, not there and there: never written.
    # (Not there first: FUSE keeps a spelling it was asked about a moment.)
    before=$(md5sum <PLORIX.SCR)
    config plorix.scr NONE NONE
    for there in no yes; do
        [ "$there" = no ] && rm PLORIX.SCR
        [ "$there" = yes ] && cp "$work/PLORIX.SCR" .
        "${run[@]}" >/dev/null 2>err
        [ $? -eq 1 ] && grep -q -F "plorix.scr is one of the game's files $note" err || fail "plorix.scr ($there): $(cat err)"
        [ "$there" = no ] && ls | grep -qi '^plorix\.scr$' && fail "plorix.scr: the game's file was made"
    done
    [ "$(md5sum <PLORIX.SCR)" = "$before" ] || fail "the game's PLORIX.SCR changed"
    cd "$work" || exit 1
    finish
    ;;

*)
    echo "unknown case $case" >&2
    exit 2
    ;;
esac
