#!/usr/bin/env bash
# Measures a full PLORGRAF run (all three bulletins, full lists, the sample
# data) against C baselines linked the same way as the build measured:
#
#   bench/run.sh [--quick] [--check] [--rounds N] [RELEASE-BUILD [PACKAGE-BUILD]]
#
# RELEASE-BUILD (default: build) holds the release build, linked fully
# statically; PACKAGE-BUILD, if given, the Debian package's build, with the
# C library linked dynamically. Each is set beside bench/baseline.c built
# the same way (cc -O2 -static, or cc -O2 with the package's hardening flags,
# -z now among them): a program that writes the same
# bytes with stdio and does the same file operations (new unnamed file,
# fsync, link, close, rename, fsync of the directory), beside an empty C
# program, the C library's start-up alone, and beside bench/floor.c, the
# bare durable steps alone (one write a bulletin, one directory sync): the
# least any program that keeps the bulletins' guarantees can do.
#
# Beside the three bulletins, the run that writes 22 files (the bulletins,
# their screen files and UTF-8 twins, the web page and the JSON document)
# is held against its own floor, and against itself in a bulletin directory
# that holds 100,000 other files; and each floor is timed with its file
# syncs submitted at once through io_uring, for what that would be worth.
#
#   instructions  whole process, valgrind --tool=callgrind (repeatable on a
#                 busy machine)
#   syscalls      every system call of one run, execve included (strace -f)
#   wall, peak    bench/rounds.c: every program once per round in random
#                 order, ROUNDS rounds (default 1000, --quick 20); the
#                 medians over the rounds, and the median of the per-round
#                 ratios to the baseline, with their quartiles [first, third]
#
# Every program runs in the same directory with the same environment,
# env -i PATH=/usr/bin:/bin. After the table come the cost of the syncs,
# the configuration's cost per comment line, a run on 1 GB sparse lists,
# the targets with PASS or FAIL, and the syscalls of one release run.
# --check makes a FAIL the exit status (1); without it the exit status only
# says whether the measuring worked.
#
# Needs a C compiler, valgrind, strace, xxd and readelf (Debian: gcc
# valgrind strace xxd binutils). The work directory is made under
# ${TMPDIR:-/tmp}; its file system is reported, since the syncs cost what
# it makes them cost.
set -euo pipefail

rounds=1000
comment_lines=1000000
check=false
builds=()
while [ $# -gt 0 ]; do
    case "$1" in
    --quick) rounds=20; comment_lines=100000 ;;
    --check) check=true ;;
    --rounds) rounds=$2; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "bench/run.sh: unknown option $1" >&2; exit 2 ;;
    *) builds+=("$1") ;;
    esac
    shift
done
[ ${#builds[@]} -le 2 ] || { echo "bench/run.sh: at most two build directories" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
release=$(cd "${builds[0]:-$top/build}" && pwd)
package=
[ ${#builds[@]} -lt 2 ] || package=$(cd "${builds[1]}" && pwd)
for tool in cc valgrind strace xxd readelf; do
    command -v "$tool" >/dev/null || { echo "bench/run.sh: $tool is missing" >&2; exit 2; }
done
for dir in "$release" $package; do
    [ -x "$dir/plorgraf" ] || { echo "bench/run.sh: no $dir/plorgraf" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/plorgraf-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
clean_env=(env -i PATH=/usr/bin:/bin)
# Every measured run: the clean environment, in the data directory.
in_data() { (cd "$work/data" && "${clean_env[@]}" "$@"); }

# The data, and the bulletins the release build writes from it: the bytes
# every other program must write too.
"$top/examples/copy-to.sh" "$work/data" "$release"
in_data "$release/plorgraf" </dev/null >/dev/null
mkdir "$work/want"
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do cp "$work/data/$f" "$work/want/$f"; done
same_bulletins() {
    local f
    for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
        cmp -s "$work/want/$f" "$1/$f" || { echo "bench/run.sh: $2 wrote another $f" >&2; exit 1; }
    done
}

# The C programs.
(cd "$work/want" && for f in SCORES.ANS SCORES.TXT SCORES.RIP; do xxd -i "$f"; done) >"$work/bulletins.h"
cflags=(-O2 -Wall -Wextra -I"$work")
cc "${cflags[@]}" -static -o "$work/baseline-static" "$here/baseline.c"
cc "${cflags[@]}" -static -DBASELINE_NO_SYNC -o "$work/baseline-static-nosync" "$here/baseline.c"
cc "${cflags[@]}" -static -o "$work/empty-static" "$here/empty.c"
# A floor's outputs.h: the directory DIRECTORY (relative to DATA) and the
# files FILE... in it, as the release build wrote them there.
floor_outputs() { # DATA DIRECTORY OUT FILE...
    local data=$1 dir=$2 out=$3 i=0 f
    shift 3
    {
        printf 'static const char floor_directory[] = "%s";\n' "$dir"
        printf '#define FLOOR_OUTPUTS %d\n' $#
        for f in "$@"; do
            printf 'static const unsigned char floor_bytes_%d[] = {\n' $i
            xxd -i <"$data/$dir/$f"
            printf '};\n'
            i=$((i + 1))
        done
        printf 'struct floor_output { const char *name; const unsigned char *bytes; unsigned size; };\n'
        printf 'static const struct floor_output floor_outputs[] = {\n'
        i=0
        for f in "$@"; do
            printf '    {"%s", floor_bytes_%d, %d},\n' "$f" $i "$(wc -c <"$data/$dir/$f")"
            i=$((i + 1))
        done
        printf '};\n'
    } >"$out"
}
mkdir "$work/floor3" "$work/floor22"
floor_outputs "$work/want" . "$work/floor3/outputs.h" SCORES.ANS SCORES.TXT SCORES.RIP
cc "${cflags[@]}" -I"$work/floor3" -static -o "$work/floor-static" "$here/floor.c"
cc "${cflags[@]}" -I"$work/floor3" -static -DFLOOR_URING -o "$work/floor-uring-static" "$here/floor.c"
# The dynamic ones with the package build's hardening, as it is linked:
# every symbol bound at start (-z now) costs the loader its lookups at once.
hardening=(-fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro,-z,now)
cc "${cflags[@]}" "${hardening[@]}" -o "$work/baseline-dynamic" "$here/baseline.c"
cc "${cflags[@]}" "${hardening[@]}" -DBASELINE_NO_SYNC -o "$work/baseline-dynamic-nosync" "$here/baseline.c"
cc "${cflags[@]}" "${hardening[@]}" -o "$work/empty-dynamic" "$here/empty.c"
cc "${cflags[@]}" -I"$work/floor3" "${hardening[@]}" -o "$work/floor-dynamic" "$here/floor.c"
cc "${cflags[@]}" -static -o "$work/rounds" "$here/rounds.c"

# The rows: label, program, in groups of five (a build and its C programs).
# The index of each in the rounds is its place here.
g=5
labels=("plorgraf, release build" "baseline" "baseline without the fsyncs" "empty C program" "floor")
programs=("$release/plorgraf" "$work/baseline-static" "$work/baseline-static-nosync" "$work/empty-static"
          "$work/floor-static")
if [ -n "$package" ]; then
    labels+=("plorgraf, package build" "baseline" "baseline without the fsyncs" "empty C program" "floor")
    programs+=("$package/plorgraf" "$work/baseline-dynamic" "$work/baseline-dynamic-nosync"
               "$work/empty-dynamic" "$work/floor-dynamic")
fi
linkage() {
    if readelf -l "$1" 2>/dev/null | grep -q 'program interpreter'; then echo dynamic; else echo static; fi
}
for i in "${!programs[@]}"; do
    if [ "$i" -lt "$g" ]; then want=static; else want=dynamic; fi
    got=$(linkage "${programs[$i]}")
    if [ "$got" != "$want" ]; then
        echo "bench/run.sh: ${programs[$i]} is linked $got, not $want as its row needs" >&2
        exit 1
    fi
    rm -f "$work"/data/SCORES.*
    in_data "${programs[$i]}" </dev/null >/dev/null
    [ $((i % g)) -eq 3 ] || same_bulletins "$work/data" "${programs[$i]}"
done
# Every run from here on replaces bulletins that are there, as a nightly run does.
in_data "$release/plorgraf" </dev/null >/dev/null

# The run of 22 files: the three bulletins in out/ with their screen files
# and UTF-8 twins, the web page and the JSON document; in data22 the
# bulletin directory holds nothing else, in data22big 100,000 other files
# besides. Its floor writes the same files in data22/out.
for d in data22 data22big; do
    "$top/examples/copy-to.sh" "$work/$d" "$release"
    mkdir "$work/$d/out"
    sed -i 's#^SCORES\.\(ANS\|TXT\|RIP\)$#out/SCORES.\1#' "$work/$d/PLORGRAF.CFG"
    printf '[plorgraf]\nscreen-files = yes\nutf8 = yes\nweb-page = out/index.html\njson = out/scores.json\n' \
        >>"$work/$d/PLORGRAF.CFG"
done
(cd "$work/data22big/out" && seq -f 'entry%06.0f.txt' 1 100000 | xargs touch)
for d in data22 data22big; do
    (cd "$work/$d" && "${clean_env[@]}" "$release/plorgraf" </dev/null >/dev/null)
done
mapfile -t files22 < <(cd "$work/data22/out" && ls)
[ "${#files22[@]}" -eq 22 ] || { echo "bench/run.sh: the run of 22 files wrote ${#files22[@]}" >&2; exit 1; }
[ "$(ls "$work/data22big/out" | wc -l)" -eq 100022 ] || { echo "bench/run.sh: data22big/out is not 100,022 files" >&2; exit 1; }
floor_outputs "$work/data22" out "$work/floor22/outputs.h" "${files22[@]}"
cc "${cflags[@]}" -I"$work/floor22" -static -o "$work/floor22-static" "$here/floor.c"
cc "${cflags[@]}" -I"$work/floor22" -static -DFLOOR_URING -o "$work/floor22-uring-static" "$here/floor.c"
# The rows after the groups: a label, a program and the directory it runs in.
x=${#programs[@]}
extra_labels=("plorgraf, 22 files" "floor, 22 files" "plorgraf, 22 files, 100,000 others" "floor, 22 files, 100,000 others"
              "floor, io_uring syncs" "floor, 22 files, io_uring syncs")
extra_programs=("$release/plorgraf" "$work/floor22-static" "$release/plorgraf" "$work/floor22-static"
                "$work/floor-uring-static" "$work/floor22-uring-static")
extra_dirs=("$work/data22" "$work/data22" "$work/data22big" "$work/data22big" "$work/data" "$work/data22")
for i in "${!extra_programs[@]}"; do
    (cd "${extra_dirs[$i]}" && "${clean_env[@]}" "${extra_programs[$i]}" </dev/null >/dev/null) ||
        { echo "bench/run.sh: ${extra_labels[$i]} failed" >&2; exit 1; }
done
same_bulletins "$work/data" "the floor with io_uring syncs"

# Whole-process instruction count of one run: ARGS are the program and its
# arguments, run in directory DIR.
instructions() {
    local dir=$1
    shift
    (cd "$dir" && "${clean_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
        2>&1 </dev/null >/dev/null) | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# Every system call of one run, one name a line (execve included).
syscalls() {
    (cd "$work/data" && "${clean_env[@]}" strace -f -qq -o "$work/strace.out" "$1" </dev/null >/dev/null)
    sed -n 's/^[0-9]* *\([a-z_0-9]*\)(.*/\1/p' "$work/strace.out"
}

declare -a instr calls
for i in "${!programs[@]}"; do
    instr[$i]=$(instructions "$work/data" "${programs[$i]}")
    syscalls "${programs[$i]}" >"$work/syscalls.$i"
    calls[$i]=$(wc -l <"$work/syscalls.$i")
done
instr22=$(instructions "$work/data22" "$release/plorgraf")
(cd "$work/data22" && "${clean_env[@]}" strace -f -qq -o "$work/strace22.out" "$release/plorgraf" </dev/null >/dev/null)
calls22=$(wc -l <"$work/strace22.out")
instr22floor=$(instructions "$work/data22" "$work/floor22-static")
(cd "$work/data22" && "${clean_env[@]}" strace -f -qq -o "$work/strace22f.out" "$work/floor22-static" </dev/null >/dev/null)
calls22floor=$(wc -l <"$work/strace22f.out")
# What a dynamic program's imports cost the loader by themselves: an empty
# program that binds the same C library symbols at start, linked the same
# way (the start files' own weak symbols left out: every program has them).
# Its instruction count; the symbols' count in $work/imports.
import_floor() { # PROGRAM
    nm -D --undefined-only "$1" | awk '{sub(/@.*/, "", $NF); print $NF}' |
        grep -v -e '^_ITM_' -e '^__gmon_start__$' -e '^__cxa_finalize$' -e '^__libc_start_main$' |
        sort -u >"$work/imports"
    {
        while read -r symbol; do echo "extern char $symbol[];"; done <"$work/imports"
        echo "void *volatile bound[] = {"
        sed 's/.*/    &,/' "$work/imports"
        echo "};"
        echo "int main(void) { return 0; }"
    } >"$work/imports.c"
    cc "${cflags[@]}" "${hardening[@]}" -fno-builtin -w -o "$work/imports-dynamic" "$work/imports.c"
    instructions "$work/data" "$work/imports-dynamic"
}
if [ -n "$package" ]; then
    floor_baseline=$(import_floor "$work/baseline-dynamic")
    imports_baseline=$(wc -l <"$work/imports")
    floor_package=$(import_floor "$package/plorgraf")
    imports_package=$(wc -l <"$work/imports")
fi
# What the caller's environment would add to the start-up alone.
instr_empty_env=$(cd "$work/data" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$work/empty-static" 2>&1 </dev/null >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')

# The configuration's cost: the sample with comment lines put before it,
# lines as the sample's own comments are.
grep '^;' "$work/data/PLORGRAF.CFG" >"$work/comments"
make_config() { # LINES FILE
    local n=$1
    awk -v n="$n" '{c[NR]=$0} END{for (i = 0; i < n; ++i) print c[i % NR + 1]}' "$work/comments" >"$2"
    cat "$work/data/PLORGRAF.CFG" >>"$2"
}
tenth=$((comment_lines / 10))
make_config "$comment_lines" "$work/data/LARGE.CFG"
make_config "$tenth" "$work/data/TENTH.CFG"
config_bytes=$(($(wc -c <"$work/data/LARGE.CFG") - $(wc -c <"$work/data/PLORGRAF.CFG")))
instr_large=$(instructions "$work/data" "$release/plorgraf" LARGE.CFG)
instr_tenth=$(instructions "$work/data" "$release/plorgraf" TENTH.CFG)
same_bulletins "$work/data" "plorgraf with LARGE.CFG"
rm -f "$work/data/LARGE.CFG" "$work/data/TENTH.CFG"

# Both lists padded to 1 GB with holes after their ten entries, against
# the same directory before.
"$top/examples/copy-to.sh" "$work/sparse" "$release"
(cd "$work/sparse" && "${clean_env[@]}" "$release/plorgraf" </dev/null >/dev/null)
instr_ten=$(instructions "$work/sparse" "$release/plorgraf")
truncate -s 1G "$work/sparse/PLORIX.SCR" "$work/sparse/WORDHIGH.DAT"
instr_sparse=$(instructions "$work/sparse" "$release/plorgraf")
same_bulletins "$work/sparse" "plorgraf with 1 GB lists"
rm -rf "$work/sparse"

# The interleaved rounds.
seed=$(date +%s)
round_args=()
for i in "${!programs[@]}"; do round_args+=(-C "$work/data" "${programs[$i]}"); done
for i in "${!extra_programs[@]}"; do round_args+=(-C "${extra_dirs[$i]}" "${extra_programs[$i]}"); done
(cd "$work/data" && "${clean_env[@]}" "$work/rounds" "$rounds" "$seed" "${round_args[@]}") >"$work/rounds.out"
same_bulletins "$work/data" "the last of the rounds"

median() {
    sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
column_median() { # PROGRAM COLUMN (3 wall ns, 4 peak KiB)
    awk -v p="$1" -v c="$2" '!/^#/ && $2 == p {print $c}' "$work/rounds.out" | median
}
# The median over the rounds of OP(program A's value, program B's) in COLUMN.
paired_median() { # A B COLUMN OP (ratio or difference)
    awk -v a="$1" -v b="$2" -v c="$3" -v op="$4" '
        !/^#/ {v[$1, $2] = $c; if ($1 + 1 > n) n = $1 + 1}
        END {for (r = 0; r < n; ++r) print (op == "ratio" ? v[r, a] / v[r, b] : v[r, a] - v[r, b])}' \
        "$work/rounds.out" | median
}
# The same as "median [first quartile, third quartile]".
paired_quartiles() { # A B COLUMN
    awk -v a="$1" -v b="$2" -v c="$3" '
        !/^#/ {v[$1, $2] = $c; if ($1 + 1 > n) n = $1 + 1}
        END {for (r = 0; r < n; ++r) print v[r, a] / v[r, b]}' "$work/rounds.out" | sort -g |
        awk '{v[NR] = $1}
            function q(p,  h, l) {h = 1 + (NR - 1) * p; l = int(h); return l >= NR ? v[NR] : v[l] + (h - l) * (v[l + 1] - v[l])}
            END {printf "%.3f [%.3f, %.3f]", q(0.5), q(0.25), q(0.75)}'
}
fmt() { awk -v x="$1" -v f="$2" 'BEGIN {printf f, x}'; }
thousands() { echo "$1" | sed ':a; s/\B[0-9]\{3\}\>/,&/; ta'; }
ms() { awk -v x="$1" 'BEGIN {printf "%.3f", x / 1e6}'; }

# The report.
echo "PLORGRAF benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "- machine: $(uname -m), $(nproc) CPUs ($(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)), Linux $(uname -r)"
echo "- C library: $(ldd --version 2>&1 | head -1 | sed 's/^ldd //'); compiler: $(cc --version | head -1); $(valgrind --version); strace $(strace -V | sed -n 's/.*version //p' | head -1)"
echo "- work directory on $(df -P -T "$work" | awk 'NR == 2 {print $2}'); $rounds rounds (after 5 unrecorded), order seed $seed"
echo "- every program runs with env -i PATH=/usr/bin:/bin: $("${clean_env[@]}" /usr/bin/env | wc -l) variable, $("${clean_env[@]}" /usr/bin/env | wc -c) bytes (the calling shell has $(env | wc -l) variables, $(env | wc -c) bytes); under valgrind the program also gets valgrind's own variables"
echo "- the empty static program takes $(thousands "${instr[3]}") instructions in that environment, $(thousands "$instr_empty_env") in the calling shell's"
echo "- $(sed -n 's/^# fork floor \([0-9]*\) KiB/peak memory includes the driver'"'"'s pages that fork copies, \1 KiB: a smaller peak shows as that/p' "$work/rounds.out")"
echo
echo "| program | linked | instructions | syscalls | wall ms | peak KiB | instructions ratio | wall ratio | memory ratio | wall to floor |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
declare -a wall peak
for i in "${!programs[@]}"; do
    wall[$i]=$(column_median "$i" 3)
    peak[$i]=$(column_median "$i" 4)
    ratios=" |  |  | "
    if [ $((i % g)) -eq 0 ]; then
        ratios="$(fmt "$(awk -v a="${instr[$i]}" -v b="${instr[$((i + 1))]}" 'BEGIN {print a / b}')" %.2f)"
        ratios="$ratios | $(paired_quartiles "$i" $((i + 1)) 3)"
        ratios="$ratios | $(paired_quartiles "$i" $((i + 1)) 4)"
        ratios="$ratios | $(paired_quartiles "$i" $((i + 4)) 3)"
    elif [ $((i % g)) -eq 1 ]; then
        ratios=" |  |  | $(paired_quartiles "$i" $((i + 3)) 3)"
    fi
    echo "| ${labels[$i]} | $(linkage "${programs[$i]}") | $(thousands "${instr[$i]}") | ${calls[$i]} | $(ms "${wall[$i]}") | ${peak[$i]} | $ratios |"
done
echo
echo "Instructions and syscalls: one run each. Wall and peak: medians over the rounds; the ratios to the"
echo "baseline below each program are medians of the per-round ratios (instructions: of the counts), with"
echo "their quartiles; wall to floor, of the per-round ratios to the floor of the same group."
echo
echo "| program | directory | wall ms | peak KiB |"
echo "|---|---|---:|---:|"
for i in "${!extra_programs[@]}"; do
    echo "| ${extra_labels[$i]} | ${extra_dirs[$i]#"$work/"} | $(ms "$(column_median $((x + i)) 3)") | $(column_median $((x + i)) 4) |"
done
echo
echo "The run of 22 files: $(thousands "$instr22") instructions and $calls22 syscalls (its floor $(thousands "$instr22floor") and $calls22floor)."
echo "Wall time ratios, medians of the per-round ratios [first, third quartile]:"
echo "- 22 files to their floor: $(paired_quartiles "$x" $((x + 1)) 3)"
echo "- 3 bulletins to their floor: $(paired_quartiles 0 4 3)"
echo "- 22 files with 100,000 other files in the directory to 22 files alone: $(paired_quartiles $((x + 2)) "$x" 3)"
echo "  (their floor: $(paired_quartiles $((x + 3)) $((x + 1)) 3); the run to its floor there: $(paired_quartiles $((x + 2)) $((x + 3)) 3))"
echo "- the floor with its syncs through io_uring to the plain floor: 3 bulletins $(paired_quartiles $((x + 4)) 4 3),"
echo "  22 files $(paired_quartiles $((x + 5)) $((x + 1)) 3)"
echo

declare -A verdict
pass() { # NAME CONDITION-AS-AWK-EXPRESSION
    if awk "BEGIN {exit !($2)}"; then verdict[$1]=PASS; else verdict[$1]=FAIL; fi
}
for base in 0 "$g"; do
    [ -n "${programs[$base]:-}" ] || continue
    sync_ms=$(ms "$(paired_median $((base + 1)) $((base + 2)) 3 difference)")
    own_ms=$(ms "$(paired_median "$base" $((base + 1)) 3 difference)")
    echo "${labels[$base]}: the six fsyncs (three files, three directories) cost the baseline $sync_ms ms"
    echo "  a run (median of the per-round differences); plorgraf takes $own_ms ms more than the baseline."
done
echo

if [ -n "$package" ]; then
    echo "Start-up binding (package build, -z now): plorgraf imports $imports_package C library symbols, the baseline"
    echo "  $imports_baseline. An empty program binding the same ones, linked the same way, takes $(thousands "$floor_package")"
    echo "  instructions for plorgraf's and $(thousands "$floor_baseline") for the baseline's (the empty dynamic program:"
    echo "  $(thousands "${instr[$((g + 3))]}")). Above that, plorgraf's run takes $(thousands $((instr[g] - floor_package))) instructions, the baseline's"
    echo "  $(thousands $((instr[g + 1] - floor_baseline)))."
    echo
fi

per_line=$(awk -v a="$instr_large" -v b="${instr[0]}" -v n="$comment_lines" 'BEGIN {printf "%.1f", (a - b) / n}')
per_line_tenth=$(awk -v a="$instr_tenth" -v b="${instr[0]}" -v n="$tenth" 'BEGIN {printf "%.1f", (a - b) / n}')
echo "Configuration: the sample with $(thousands "$comment_lines") comment lines before it ($(thousands "$config_bytes") bytes, the"
echo "  sample's own comments over and over): $(thousands "$instr_large") instructions, $per_line more per comment line"
echo "  than the sample's $(thousands "${instr[0]}"); with $(thousands "$tenth") lines $(thousands "$instr_tenth"), $per_line_tenth a line."
echo "Lists: PLORIX.SCR and WORDHIGH.DAT padded to 1 GB with holes: $(thousands "$instr_sparse") instructions; the"
echo "  same directory with the ten-entry lists: $(thousands "$instr_ten")."
echo

echo "Targets:"
pass release_instr "${instr[0]} <= 2.5 * ${instr[1]}"
pass release_wall "$(paired_median 0 1 3 ratio) <= 1.1"
pass release_peak "$(paired_median 0 1 4 ratio) <= 1.1"
pass release_floor "$(paired_median 0 4 3 ratio) <= 1.10"
pass floor22 "$(paired_median "$x" $((x + 1)) 3 ratio) <= 1.05"
pass directory_size "$(paired_median $((x + 2)) "$x" 3 ratio) <= 1.1"
pass linear "($per_line - $per_line_tenth) <= 0.1 * $per_line_tenth && ($per_line_tenth - $per_line) <= 0.1 * $per_line_tenth"
pass flat "($instr_sparse - $instr_ten) <= 0.01 * $instr_ten && ($instr_ten - $instr_sparse) <= 0.01 * $instr_ten"
echo "- ${verdict[release_instr]} release build: instructions at most 2.5 times the static baseline's"
echo "- ${verdict[release_wall]} release build: wall time at most 1.1 times the static baseline's"
echo "- ${verdict[release_peak]} release build: peak memory at most 1.1 times the static baseline's"
echo "- ${verdict[release_floor]} release build, 3 bulletins: wall time at most 1.10 times the floor's"
echo "- ${verdict[floor22]} release build, 22 files: wall time at most 1.05 times their floor's"
echo "- ${verdict[directory_size]} release build, 22 files: with 100,000 other files in the directory at most 1.1 times the time alone"
if [ -n "$package" ]; then
    pass package_instr "${instr[$g]} <= 1.2 * ${instr[$((g + 1))]}"
    pass package_wall "$(paired_median "$g" $((g + 1)) 3 ratio) <= 1.2"
    echo "- ${verdict[package_instr]} package build: instructions at most 1.2 times the dynamic baseline's"
    echo "- ${verdict[package_wall]} package build: wall time at most 1.2 times the dynamic baseline's"
else
    echo "- (not measured) package build: no package build directory given"
fi
echo "- ${verdict[linear]} configuration: cost linear in its size (per line at $(thousands "$tenth") and $(thousands "$comment_lines") lines within 10 %)"
echo "- ${verdict[flat]} lists: 1 GB sparse lists within 1 % of the ten-entry ones"
echo "- (by reading) no syscall the job does not need: the list below; the README says why each kind is made"
echo

echo "Syscalls of one release run (execve first), in order of first use:"
awk '{if (!($1 in n)) order[++k] = $1; ++n[$1]} END {for (i = 1; i <= k; ++i) printf "  %-16s %d\n", order[i], n[order[i]]}' \
    "$work/syscalls.0"

failed=false
for v in "${verdict[@]}"; do [ "$v" = PASS ] || failed=true; done
if $check && $failed; then exit 1; fi
exit 0
