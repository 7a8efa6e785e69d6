#!/usr/bin/env bash
# A run as root does only what root alone decided: the real program, run as
# root and as the game's user (nobody here) on the set-ups a user who runs
# the BBS could make: a configuration of their own or in their directory, a
# group's, one reached through a link, a bulletin or a score file with a
# second name, a bulletin directory swapped for a link, a FUSE file system
# the game's user mounted to show their files as root's (bindfs, with
# user_allow_other put in /etc/fuse.conf for the case and taken out again;
# skipped with the reason where FUSE is missing). Every refusal is
# one line, exit 1, and leaves every file as it was; the game's user's runs
# go on as they always did.
#
#   tests/root_blackbox.sh PLORGRAF SOURCE-DIR [PLORGRAF-PREVIEW]
#
# With PLORGRAF-PREVIEW, the preview run as root by the same rules, against
# the game's user's links and second names.
# Needs root and setpriv (util-linux); exits 77 (skipped) without them.
# PLORGRAF_EMULATOR runs a cross-built program (qemu-user); the openat2
# fallback case needs strace and is left out under an emulator.
set -u
bin=$(realpath "$1")
src=$(realpath "$2")
preview=${3:+$(realpath "$3")}
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: the root cases need root"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIPPED: setpriv is not installed (Debian: util-linux)"; exit 77; }
read -r -a emu <<< "${PLORGRAF_EMULATOR:-}"
umask 022

work=$(mktemp -d "${TMPDIR:-/tmp}/plorgraf-root.XXXXXX")
# What the FUSE case changes is put back whatever happens: its mount, and
# /etc/fuse.conf byte for byte, with its owner, mode and times.
fuse_conf=/etc/fuse.conf fuse_conf_changed= fuse_mount= decoys=()
# Only this shell cleans up: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs, and a
# signal meant for the command would run this mid-run.
cleanup() {
    [ "$BASHPID" = "$$" ] || return 0
    [ -n "$fuse_mount" ] && umount -l "$fuse_mount" 2>/dev/null
    for d in "${decoys[@]}"; do umount -l "$d" 2>/dev/null; done
    if [ "$fuse_conf_changed" = made ]; then
        rm -f "$fuse_conf"
    elif [ "$fuse_conf_changed" = appended ]; then
        cat "$work/fuse.conf" >"$fuse_conf" && touch -r "$work/fuse.conf" "$fuse_conf"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
chmod 755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The program where nobody can run it; the game's directory and its files,
# the game's user's; root's own bulletins, configurations and a file only
# root may read.
cp "$bin" "$work/plorgraf"
game=$work/game pub=$work/pub etc=$work/etc vault=$work/vault
mkdir "$game" "$game/out" "$pub" "$etc" "$vault"
cp "$src"/examples/PLORIX.MB4 "$src"/examples/PALLTIME.DAT "$src"/examples/PLORIX.SCR \
   "$src"/examples/WORDHIGH.DAT "$game"
chown -R nobody:nogroup "$game"
chmod 700 "$vault"
echo "root's own" >"$vault/S.TXT" && chmod 600 "$vault/S.TXT"
secret=$work/secret
echo "root's own" >"$secret" && chmod 600 "$secret"
mkdir "$work/log"

config() {  # ansi plain rip
    printf '%s\n' "$1" "$2" "$3" 40 1 34 0 34 1 32 0 32 1 33 1 37 0 36 0 37 "" NONE
}
# Every file's path, kind, mode, owner, links and bytes, the log left out.
snapshot() {
    find "$work" -path "$work/log" -prune -o -printf '%p %y %m %u %n\n' | sort
    find "$work" -path "$work/log" -prune -o -type f -print0 | sort -z | xargs -0 md5sum
}
# run AS DIRECTORY ARGS...: AS is root or nobody; output and status in log/.
run() {
    local as=$1 dir=$2
    shift 2
    local prefix=()
    [ "$as" = nobody ] && prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    (cd "$dir" && "${prefix[@]}" "${emu[@]}" "$work/plorgraf" "$@" </dev/null >"$work/log/out" 2>"$work/log/err")
    echo $? >"$work/log/status"
}
status() { cat "$work/log/status"; }
# refused NAME EXPECTED-LINE DIRECTORY ARGS...: a root run that exits 1 with
# that line on standard error and changes nothing at all.
refused() {
    local name=$1 expected=$2 dir=$3
    shift 3
    local before
    before=$(snapshot)
    run root "$dir" "$@"
    [ "$(status)" = 1 ] || fail "$name: exit $(status)"
    # (strace's own words on what it traces left out)
    [ "$(grep -v '^strace: ' "$work/log/err")" = "$expected" ] || fail "$name: message $(cat "$work/log/err")"
    [ "$(snapshot)" = "$before" ] || fail "$name: files changed: $(diff <(echo "$before") <(snapshot) | head -5)"
    [ "$(cat "$secret")" = "root's own" ] || fail "$name: the root-only file was written"
}
# The refusal of a configuration, as the program words it.
steered() {  # path who why says run-as
    echo "plorgraf: $1 can be changed by $2 ($3); a run as root would write wherever $4 says." \
         "$5, or give it a configuration only root can change, such as plorgraf /etc/plorgraf/PLORGRAF.CFG"
}
as_nobody() { echo "user nobody|nobody|Run plorgraf as nobody"; }

# --- 1. Configurations another user can change ----------------------------------
# Each set-up names the bulletins in $1 (and root-only ones for root).
configurations() {  # ansi plain
    local c
    c=$(config "$1" "$2" NONE)
    echo "$c" >"$game/PLORGRAF.CFG" && chown nobody:nogroup "$game/PLORGRAF.CFG"
    echo "$c" >"$etc/theirs.CFG" && chown nobody:nogroup "$etc/theirs.CFG"
    echo "$c" >"$game/ROOT.CFG"
    echo "$c" >"$etc/group.CFG" && chgrp nogroup "$etc/group.CFG" && chmod 664 "$etc/group.CFG"
    echo "$c" >"$etc/good.CFG"
    ln -sfn "$etc/good.CFG" "$game/LINK.CFG" && chown -h nobody:nogroup "$game/LINK.CFG"
    mkdir -p "$game/sub" && echo "$c" >"$game/sub/PLORGRAF.CFG"
    cp -p "$game"/PLORIX.* "$game"/*.DAT "$game/sub"
    mkdir -p "$work/open" && chmod 777 "$work/open" && echo "$c" >"$work/open/P.CFG"
    mkdir -p "$work/shared" && chmod 1777 "$work/shared" && echo "$c" >"$work/shared/P.CFG"
    ln -sfn "$etc/good.CFG" "$work/shared/L.CFG" && chown -h nobody:nogroup "$work/shared/L.CFG"
}
configurations "$secret" "$pub/S.TXT"
IFS='|' read -r who says runas <<< "$(as_nobody)"
refused "the game's user's configuration in their directory" \
    "$(steered PLORGRAF.CFG "$who" "it is in nobody's directory" "$says" "$runas")" "$game"
refused "the game's user's configuration in root's directory" \
    "$(steered "$etc/theirs.CFG" "$who" "it is nobody's file" "$says" "$runas")" "$game" "$etc/theirs.CFG"
refused "root's configuration in the game's directory" \
    "$(steered ROOT.CFG "$who" "it is in nobody's directory" "$says" "$runas")" "$game" ROOT.CFG
refused "a configuration its group may write" \
    "$(steered "$etc/group.CFG" "group nogroup" "group nogroup may write it" "group nogroup" \
        "Run plorgraf as a user of group nogroup")" "$game" "$etc/group.CFG"
refused "root's configuration through a link in the game's directory" \
    "$(steered LINK.CFG "$who" "it is in nobody's directory" "$says" "$runas")" "$game" LINK.CFG
refused "root's configuration in a directory below the game's" \
    "$(steered PLORGRAF.CFG "$who" "it is below nobody's directory $game" "$says" "$runas")" "$game/sub"
refused "root's configuration in a directory anyone may write" \
    "$(steered "$work/open/P.CFG" anyone "it is in a directory anyone may write" anyone \
        "Run plorgraf as the game's user")" "$game" "$work/open/P.CFG"
refused "root's configuration through the game's user's link in a sticky directory" \
    "$(steered "$work/shared/L.CFG" "$who" "it is reached through nobody's link $work/shared/L.CFG" \
        "$says" "$runas")" "$game" "$work/shared/L.CFG"

# Root's configurations where only root can change them work from the
# game's directory: in root's directory, and root's own in a sticky one.
configurations "$pub/S.ANS" "$pub/S.TXT"
for c in "$etc/good.CFG" "$work/shared/P.CFG"; do
    rm -f "$pub"/*
    run root "$game" "$c"
    [ "$(status)" = 0 ] && [ -s "$pub/S.ANS" ] && [ -s "$pub/S.TXT" ] || fail "root run with $c: exit $(status) $(cat "$work/log/err")"
done
cp "$pub/S.ANS" "$work/log/root.ANS" && cp "$pub/S.TXT" "$work/log/root.TXT"
# A link where only root can write is followed as it always was.
ln -s "$pub" "$etc/pub-link"
config "$etc/pub-link/S.ANS" NONE NONE >"$etc/via-link.CFG"
rm -f "$pub"/*
run root "$game" "$etc/via-link.CFG"
[ "$(status)" = 0 ] && cmp -s "$pub/S.ANS" "$work/log/root.ANS" || fail "root's link in root's directory: exit $(status) $(cat "$work/log/err")"

# The same set-ups as the game's user: every one is read, as always, and
# writes the same bulletins.
configurations "$game/out/S.ANS" "$game/out/S.TXT"
for c in "$game:" "$game:$etc/theirs.CFG" "$game:ROOT.CFG" "$game:$etc/group.CFG" "$game:LINK.CFG" \
         "$game/sub:" "$game:$work/open/P.CFG" "$game:$work/shared/L.CFG"; do
    rm -f "$game"/out/*
    dir=${c%%:*} arg=${c#*:}
    run nobody "$dir" ${arg:+"$arg"}
    [ "$(status)" = 0 ] && cmp -s "$game/out/S.ANS" "$work/log/root.ANS" && cmp -s "$game/out/S.TXT" "$work/log/root.TXT" ||
        fail "the game's user with ${arg:-PLORGRAF.CFG} in $dir: exit $(status) $(cat "$work/log/err")"
done

# --- 2. Files with other names ------------------------------------------------------
# A bulletin with a second name: a root run writes none of the bulletins.
config "$pub/S.ANS" "$pub/S.TXT" NONE >"$etc/good.CFG"
echo "yesterday's" >"$pub/S.ANS" && echo "yesterday's" >"$pub/S.TXT" && ln "$pub/S.TXT" "$pub/OTHER.TXT"
refused "a hard-linked bulletin" \
    "plorgraf: Error Opening $pub/S.TXT file for Output ...... Aborting! ($pub/S.TXT has 2 names; a run as root writes no file that has other names)" \
    "$game" "$etc/good.CFG"
rm -f "$pub/OTHER.TXT"
# The web page and the JSON document by the same rule: a JSON document with
# a second name, and the page and the bulletin are not written either.
{ config "$pub/S.ANS" NONE NONE; printf '[plorgraf]\nweb-page = %s\njson = %s\n' "$pub/S.HTM" "$pub/S.JSON"; } \
    >"$etc/web.CFG"
echo "yesterday's" >"$pub/S.JSON" && ln "$pub/S.JSON" "$pub/OTHER.JSON"
refused "a hard-linked JSON document" \
    "plorgraf: Error Opening $pub/S.JSON file for Output ...... Aborting! ($pub/S.JSON has 2 names; a run as root writes no file that has other names)" \
    "$game" "$etc/web.CFG"
rm -f "$pub/OTHER.JSON" "$pub/S.JSON"
# A score file with a second name, a file only root may read: not read,
# the list shows no rows as for a missing file.
mv "$game/PLORIX.SCR" "$work/private.SCR" && chown root:root "$work/private.SCR" && chmod 600 "$work/private.SCR"
run root "$game" "$etc/good.CFG"
cp "$pub/S.ANS" "$work/log/missing.ANS" && cp "$pub/S.TXT" "$work/log/missing.TXT"
ln "$work/private.SCR" "$game/PLORIX.SCR"
rm -f "$pub"/*
run root "$game" "$etc/good.CFG"
[ "$(status)" = 0 ] || fail "a hard-linked score file: exit $(status)"
[ "$(cat "$work/log/out")" = "$(printf '\nError Opening Score Data File PLORIX.SCR')" ] ||
    fail "a hard-linked score file: output $(cat "$work/log/out")"
cmp -s "$pub/S.ANS" "$work/log/missing.ANS" && cmp -s "$pub/S.TXT" "$work/log/missing.TXT" ||
    fail "a hard-linked score file was published"
cmp -s "$pub/S.TXT" "$work/log/root.TXT" && fail "the list shows in both runs: the case shows nothing"

# The game's user: a hard-linked bulletin is rewritten in place, both names
# showing it, and a hard-linked score file is read, as always.
chmod 644 "$work/private.SCR"
config "$game/out/S.ANS" "$game/out/S.TXT" NONE >"$etc/theirs-out.CFG"
echo "yesterday's" >"$game/out/S.TXT" && ln "$game/out/S.TXT" "$game/out/OTHER.TXT" && chown -R nobody:nogroup "$game/out"
run nobody "$game" "$etc/theirs-out.CFG"
[ "$(status)" = 0 ] && cmp -s "$game/out/S.TXT" "$work/log/root.TXT" && cmp -s "$game/out/OTHER.TXT" "$work/log/root.TXT" &&
    [ "$(stat -c %h "$game/out/S.TXT")" = 2 ] || fail "the game's user over a hard-linked bulletin: exit $(status) $(cat "$work/log/err")"
rm -f "$game/out/OTHER.TXT" "$game/PLORIX.SCR" && cp "$work/private.SCR" "$game/PLORIX.SCR" && chown nobody:nogroup "$game/PLORIX.SCR"

# --- 3. A bulletin directory swapped for a link -------------------------------------
# The game's user's directory of bulletins, and the same with a directory of
# root's below it, each swapped for a link to root's vault.
config NONE "$game/out/S.TXT" NONE >"$etc/swap.CFG"
mkdir -p "$game/deep/in/out" && chown nobody:nogroup "$game/deep"
config NONE "$game/deep/in/out/S.TXT" NONE >"$etc/deep.CFG"
run root "$game" "$etc/swap.CFG"
[ "$(status)" = 0 ] || fail "root into the game's user's real directory: exit $(status) $(cat "$work/log/err")"
mv "$game/out" "$game/out.real" && ln -s "$vault" "$game/out" && chown -h nobody:nogroup "$game/out"
rmdir "$game/deep/in/out" && ln -s "$vault" "$game/deep/in/out"
swapped() {  # how...: the two refusals, the program run through how
    local how=("$@")
    local saved=("${emu[@]}")
    emu=("${how[@]}" "${emu[@]}")
    refused "a swapped directory${how[*]:+ (${how[*]})}" \
        "plorgraf: Error Opening $game/out/S.TXT file for Output ...... Aborting! ($game/out is a symbolic link in a directory user nobody may write; a run as root follows no such link)" \
        "$game" "$etc/swap.CFG"
    refused "a swapped directory below a directory of the game's user${how[*]:+ (${how[*]})}" \
        "plorgraf: Error Opening $game/deep/in/out/S.TXT file for Output ...... Aborting! ($game/deep/in/out is a symbolic link below a directory user nobody may write; a run as root follows no such link)" \
        "$game" "$etc/deep.CFG"
    emu=("${saved[@]}")
}
swapped
# Where the kernel has no openat2, the walk refuses the same links.
if command -v strace >/dev/null && [ ${#emu[@]} -eq 0 ]; then
    # (LeakSanitizer, in a sanitizer build, refuses to run under ptrace.)
    swapped strace -f -qq -o "$work/log/trace" -e trace=openat2 -e inject=openat2:error=ENOSYS \
        env ASAN_OPTIONS=detect_leaks=0
    grep -q INJECTED "$work/log/trace" || fail "openat2 was never called, so its fallback was not tried"
else
    echo "skipped: the openat2 fallback (needs strace, and the build machine's own program)"
fi
# A link of root's in a sticky directory of root's is followed; the game's
# user's there is not.
ln -s "$pub" "$work/shared/root-link"
ln -s "$vault" "$work/shared/their-link" && chown -h nobody:nogroup "$work/shared/their-link"
config NONE "$work/shared/root-link/S.TXT" NONE >"$etc/shared.CFG"
run root "$game" "$etc/shared.CFG"
[ "$(status)" = 0 ] && cmp -s "$pub/S.TXT" "$work/log/root.TXT" || fail "root's link in a sticky directory: exit $(status) $(cat "$work/log/err")"
config NONE "$work/shared/their-link/S.TXT" NONE >"$etc/shared.CFG"
refused "the game's user's link in a sticky directory" \
    "plorgraf: Error Opening $work/shared/their-link/S.TXT file for Output ...... Aborting! ($work/shared/their-link is a symbolic link in a directory user nobody may write; a run as root follows no such link)" \
    "$game" "$etc/shared.CFG"
# A sticky directory of the game's user's own is theirs, not a /tmp: a link
# of root's in it is theirs to swap, for a bulletin and a configuration.
mkdir "$work/their-sticky" && chown nobody:nogroup "$work/their-sticky" && chmod 1777 "$work/their-sticky"
ln -s "$vault" "$work/their-sticky/root-link"
ln -s "$etc/good.CFG" "$work/their-sticky/L.CFG"
config NONE "$work/their-sticky/root-link/S.TXT" NONE >"$etc/shared.CFG"
refused "root's link in the game's user's own sticky directory" \
    "plorgraf: Error Opening $work/their-sticky/root-link/S.TXT file for Output ...... Aborting! ($work/their-sticky/root-link is a symbolic link in a directory user nobody may write; a run as root follows no such link)" \
    "$game" "$etc/shared.CFG"
refused "root's configuration through root's link in the game's user's own sticky directory" \
    "$(steered "$work/their-sticky/L.CFG" "$who" "it is in nobody's directory" "$says" "$runas")" \
    "$game" "$work/their-sticky/L.CFG"
# The game's user follows their own link, as always.
rm "$game/out" && ln -s "$game/out.real" "$game/out" && chown -h nobody:nogroup "$game/out"
rm -f "$game/out.real"/*
run nobody "$game" "$etc/swap.CFG"
[ "$(status)" = 0 ] && cmp -s "$game/out.real/S.TXT" "$work/log/root.TXT" || fail "the game's user through their link: exit $(status) $(cat "$work/log/err")"

# --- 4. A file system the game's user mounted ----------------------------------------
# With user_allow_other in /etc/fuse.conf the game's user can mount bindfs
# over a directory of their own so that root sees every file there as
# root's: it is still that user's, for the configuration and the links.
fuse_case() {
    command -v bindfs >/dev/null || { echo "skipped: FUSE (bindfs is not installed; Debian: bindfs)"; return; }
    [ -c /dev/fuse ] || { echo "skipped: FUSE (no /dev/fuse here)"; return; }
    local mnt=$work/mnt real=$game/real
    mkdir "$mnt" "$real" && chown nobody:nogroup "$mnt" "$real"
    config NONE "$pub/S.TXT" NONE >"$real/P.CFG"
    ln -s "$vault" "$real/link"
    chown -h nobody:nogroup "$real/P.CFG" "$real/link"
    if [ -e "$fuse_conf" ]; then
        cp -p "$fuse_conf" "$work/fuse.conf"
        grep -qx 'user_allow_other' "$fuse_conf" || { fuse_conf_changed=appended; echo user_allow_other >>"$fuse_conf"; }
    else
        fuse_conf_changed=made
        echo user_allow_other >"$fuse_conf"
    fi
    if ! setpriv --reuid=nobody --regid=nogroup --clear-groups bindfs -u root -g root -o allow_other "$real" "$mnt" \
            2>"$work/log/err"; then
        echo "skipped: FUSE (the game's user cannot mount bindfs here: $(head -1 "$work/log/err"))"
        return
    fi
    fuse_mount=$mnt
    [ "$(stat -c %U "$mnt/P.CFG")" = root ] || fail "bindfs -u root shows $(stat -c %U "$mnt/P.CFG") as the owner"
    refused "a configuration on the game's user's FUSE mount" \
        "$(steered "$mnt/P.CFG" "$who" "it is in nobody's directory" "$says" "$runas")" "$game" "$mnt/P.CFG"
    config NONE "$mnt/link/S.TXT" NONE >"$etc/fused.CFG"
    local link_refusal="$mnt/link is a symbolic link in a directory user nobody may write; a run as root follows no such link"
    refused "a link on the game's user's FUSE mount" \
        "plorgraf: Error Opening $mnt/link/S.TXT file for Output ...... Aborting! ($link_refusal)" "$game" "$etc/fused.CFG"
    run root "$game" --check "$etc/fused.CFG"
    [ "$(status)" = 1 ] && grep -q -F "$link_refusal" "$work/log/out" || fail "the check of a link on a FUSE mount: $(cat "$work/log/out")"
    # Where the mount table cannot be read, nobody can be told to have
    # mounted the file system: a root run trusts nothing on it.
    if command -v strace >/dev/null && [ ${#emu[@]} -eq 0 ]; then
        local saved=("${emu[@]}")
        emu=(strace -f -qqq -o /dev/null -P /proc/self/mountinfo -e trace=openat -e inject=openat:error=EACCES
             env ASAN_OPTIONS=detect_leaks=0)
        refused "a FUSE mount whose mounter the unreadable mount table cannot tell" \
            "plorgraf: $mnt/P.CFG: who mounted the FUSE file system of $mnt cannot be told (/proc/self/mountinfo cannot be read: Permission denied); a run as root trusts no path it cannot judge" \
            "$game" "$mnt/P.CFG"
        refused "a link on a FUSE mount whose mounter the unreadable mount table cannot tell" \
            "plorgraf: Error Opening $mnt/link/S.TXT file for Output ...... Aborting! ($mnt/link is a symbolic link in a directory of a FUSE file system whose mounter cannot be told (/proc/self/mountinfo cannot be read: Permission denied); a run as root follows no such link)" \
            "$game" "$etc/fused.CFG"
        emu=("${saved[@]}")
    else
        echo "skipped: an unreadable mount table (needs strace, and the build machine's own program)"
    fi
    umount "$mnt" && fuse_mount=
    # The same mount on a line of the mount table longer than any buffer
    # (a mount point and a source of 4,000 characters, a subtype of as
    # many), and after 64 mounts of the game's user's that come before it
    # in the table. The long mount point is the runs' current directory.
    local deep=$game/d far=$game/m long
    long=$(head -c 200 /dev/zero | tr '\0' d)
    for ((i = 0; i < 20; i++)); do deep=$deep/$long far=$far/$long; done
    mkdir -p "$deep" "$far" && cp -a "$real"/. "$game"/PLORIX.* "$game"/*.DAT "$deep" &&
        chown -R nobody:nogroup "$game/d" "$game/m"
    long=$(head -c 4000 /dev/zero | tr '\0' x)
    as_game() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
    as_game bindfs -u root -g root -o "allow_other,subtype=$long" "$deep" "$far" && fuse_mount=$far
    [ "$(grep -F "$far" /proc/self/mountinfo | wc -c)" -gt 12000 ] || fail "the long mount's line is short"
    config NONE link/S.TXT NONE >"$etc/fused-here.CFG"
    refused "a configuration on a FUSE mount with a long line in the mount table" \
        "$(steered P.CFG "$who" "it is in nobody's directory" "$says" "$runas")" "$far" P.CFG
    refused "a link on a FUSE mount with a long line in the mount table" \
        "plorgraf: Error Opening link/S.TXT file for Output ...... Aborting! (link is a symbolic link in a directory user nobody may write; a run as root follows no such link)" \
        "$far" "$etc/fused-here.CFG"
    umount "$far" && fuse_mount=
    for ((i = 1; i <= 64; i++)); do
        mkdir "$game/decoy$i" && chown nobody:nogroup "$game/decoy$i"
        as_game bindfs "$real" "$game/decoy$i" && decoys+=("$game/decoy$i")
    done
    [ ${#decoys[@]} -eq 64 ] || fail "only ${#decoys[@]} of 64 decoy mounts"
    as_game bindfs -u root -g root -o allow_other "$real" "$mnt" && fuse_mount=$mnt
    refused "a configuration on the 65th FUSE mount of the game's user" \
        "$(steered "$mnt/P.CFG" "$who" "it is in nobody's directory" "$says" "$runas")" "$game" "$mnt/P.CFG"
    umount "$mnt" && fuse_mount=
    for d in "${decoys[@]}"; do umount "$d"; done
    decoys=()
}
fuse_case

# --- 5. A game directory reached through the game's user's link -------------------
# game-directory names the score files' directory: root reads it where it
# is, and refuses it through a link in the game's user's directory (which
# they could point at any directory of root's with files of those names).
{ config "$pub/S.TXT" NONE NONE; printf '[plorgraf]\ngame-directory = %s\n' "$game/data"; } \
    >"$etc/gamedir.CFG"
mkdir "$game/data.real" && cp "$game"/PLORIX.* "$game"/*.DAT "$game/data.real" && chown -R nobody:nogroup "$game/data.real"
ln -s "$game/data.real" "$game/data" && chown -h nobody:nogroup "$game/data"
rm -f "$pub"/*
run root "$work" "$etc/gamedir.CFG"
[ "$(status)" = 1 ] && [ "$(cat "$work/log/err")" = "plorgraf: Error Opening Game Directory $game/data ...... Aborting! ($game/data is a symbolic link in a directory user nobody may write; a run as root follows no such link)" ] ||
    fail "a game directory through the game's user's link: exit $(status) $(cat "$work/log/err")"
rm "$game/data" && mv "$game/data.real" "$game/data"
run root "$work" "$etc/gamedir.CFG"
[ "$(status)" = 0 ] && [ -s "$pub/S.TXT" ] || fail "root's run in the game directory itself: exit $(status) $(cat "$work/log/err")"
# The game's user swaps the game directory for a link to root's files at
# each moment of a root run in turn (the run stopped right after each of
# its opens): what the run judged is what it reads, so no run publishes a
# name of root's files.
if command -v strace >/dev/null && [ ${#emu[@]} -eq 0 ]; then
    mkdir "$work/rootdata" && chmod 700 "$work/rootdata"
    for f in PLORIX.MB4 PALLTIME.DAT PLORIX.SCR WORDHIGH.DAT; do
        cp "$game/data/$f" "$work/rootdata/$f" && chmod 600 "$work/rootdata/$f"
        printf 'ROOTSECRET\0' | dd of="$work/rootdata/$f" conv=notrunc status=none
    done
    strace -f -qq -o "$work/log/calls" -e trace=openat env ASAN_OPTIONS=detect_leaks=0 "$work/plorgraf" \
        "$etc/gamedir.CFG" >/dev/null 2>&1
    opens=$(grep -c 'openat(' "$work/log/calls")
    swaps=0 published=0
    for ((n = 1; n <= opens; n++)); do
        : >"$work/log/trace"
        # (In a session of its own, so that no orphaned process group's
        # SIGHUP reaches the stopped run.)
        (cd "$work" && exec setsid strace -qq -o "$work/log/trace" -e trace=openat -e inject=openat:signal=SIGSTOP:when=$n \
            env ASAN_OPTIONS=detect_leaks=0 "$work/plorgraf" "$etc/gamedir.CFG" >/dev/null 2>"$work/log/err") &
        tracer=$!
        for ((t = 0; t < 3000; t++)); do
            grep -q 'stopped by SIGSTOP' "$work/log/trace" && break
            kill -0 "$tracer" 2>/dev/null || break
            sleep 0.01
        done
        runner=$(pgrep -P "$tracer")
        if grep -q 'stopped by SIGSTOP' "$work/log/trace" && [ -n "$runner" ]; then
            setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c \
                "mv '$game/data' '$game/data.real' && ln -s '$work/rootdata' '$game/data'" && swaps=$((swaps + 1))
            kill -CONT "$runner"
        fi
        wait "$tracer"
        grep -q ROOTSECRET "$pub/S.TXT" && published=$((published + 1))
        if [ -L "$game/data" ]; then rm "$game/data" && mv "$game/data.real" "$game/data"; fi
    done
    echo "the game directory swapped for a link at $swaps of a root run's $opens opens"
    [ "$swaps" -ge 10 ] || fail "only $swaps swaps"
    [ "$published" -eq 0 ] || fail "$published of $swaps runs published root's files through the swapped directory"
else
    echo "skipped: the game directory swapped during root runs (needs strace, and the build machine's own program)"
fi
rm -rf "$game/data"

# --- 6. plorgraf-preview as root ---------------------------------------------------
# The bulletin it reads and the picture it writes, by a root run's rules: in
# the game's user's directory no link at the name, no file with a second
# name; through their link, nothing. Root's own link is followed.
if [ -n "$preview" ]; then
    cp "$preview" "$work/plorgraf-preview"
    pics=$work/pics && mkdir "$pics"
    mkdir "$game/pv" && cp "$work/log/root.TXT" "$game/pv/REAL.TXT" && chown -R nobody:nogroup "$game/pv"
    ln -sfn "$secret" "$game/pv/S.TXT" && chown -h nobody:nogroup "$game/pv/S.TXT"
    cp "$secret" "$work/secret2" && chmod 600 "$work/secret2" && ln "$work/secret2" "$game/pv/H.TXT"
    ln -sfn "$vault" "$game/vault-link" && chown -h nobody:nogroup "$game/vault-link"
    echo "root's own" >"$vault/V.TXT"
    ln -sfn "$pics" "$game/pv/pics" && chown -h nobody:nogroup "$game/pv/pics"
    ln -sfn "$secret" "$game/pv/P.png" && chown -h nobody:nogroup "$game/pv/P.png"
    previewed() {  # name expected-line bulletin picture
        local before
        before=$(snapshot)
        (cd "$work" && "${emu[@]}" "$work/plorgraf-preview" "$3" "$4" </dev/null >"$work/log/out" 2>"$work/log/err")
        local st=$?
        [ "$st" = 1 ] || fail "preview, $1: exit $st"
        [ "$(cat "$work/log/err")" = "$2" ] || fail "preview, $1: message $(cat "$work/log/err")"
        [ "$(snapshot)" = "$before" ] || fail "preview, $1: files changed"
        [ "$(cat "$secret")" = "root's own" ] || fail "preview, $1: the root-only file was written"
    }
    link_line="a symbolic link in a directory user nobody may write; a run as root follows no such link"
    previewed "a link in the game's user's directory" \
        "plorgraf-preview: cannot open $game/pv/S.TXT ($game/pv/S.TXT is $link_line)" "$game/pv/S.TXT" "$pics/a.png"
    previewed "a second name in the game's user's directory" \
        "plorgraf-preview: cannot open $game/pv/H.TXT ($game/pv/H.TXT has 2 names; a run as root reads no file that has other names)" \
        "$game/pv/H.TXT" "$pics/b.png"
    previewed "a file through the game's user's link" \
        "plorgraf-preview: cannot open $game/vault-link/V.TXT ($game/vault-link is $link_line)" \
        "$game/vault-link/V.TXT" "$pics/c.png"
    previewed "a picture through the game's user's link" \
        "plorgraf-preview: cannot create $game/pv/pics/d.png ($game/pv/pics is ${link_line/ in / below })" \
        "$game/pv/REAL.TXT" "$game/pv/pics/d.png"
    previewed "a picture over the game's user's link" \
        "plorgraf-preview: cannot create $game/pv/P.png ($game/pv/P.png is a symbolic link; name the file itself)" \
        "$game/pv/REAL.TXT" "$game/pv/P.png"
    # Root's link to the game's user's link: where it leads is judged too.
    ln -sfn "$game/pv/S.TXT" "$etc/to-theirs.TXT"
    previewed "root's link to the game's user's link" \
        "plorgraf-preview: cannot open $etc/to-theirs.TXT ($game/pv/S.TXT is $link_line)" "$etc/to-theirs.TXT" "$pics/e.png"
    # The game's user's own file, root's links to it and to root's own.
    ln -sfn "$game/pv/REAL.TXT" "$etc/to-real.TXT" && ln -sfn ../pub/S.TXT "$etc/to-pub.TXT"
    for b in "$game/pv/REAL.TXT" "$etc/pub-link/S.TXT" "$etc/to-real.TXT" "$etc/to-pub.TXT"; do
        cp "$work/log/root.TXT" "$pub/S.TXT"
        rm -f "$pics/ok.png"
        (cd "$work" && "${emu[@]}" "$work/plorgraf-preview" "$b" "$pics/ok.png" >/dev/null 2>"$work/log/err") &&
            [ -s "$pics/ok.png" ] || fail "preview of $b as root: $(cat "$work/log/err")"
    done
    rm -f "$work/secret2"
else
    echo "skipped: plorgraf-preview as root (not built)"
fi

[ "$failures" -eq 0 ] && echo "all cases passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
