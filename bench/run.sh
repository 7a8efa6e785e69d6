#!/usr/bin/env bash
# Measures a full PLORGRAF run (all three bulletins, full lists, the sample
# data) against a baseline C program that only writes the same bytes to the
# same three files with stdio.
#
#   bench/run.sh [build-directory]     (default: build)
#
# Needs valgrind, hyperfine, GNU time (Debian: valgrind hyperfine time) and
# a C compiler. Prints instruction counts (callgrind: repeatable on a busy
# machine), mean wall time (hyperfine) and peak resident memory (time -v).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$top/examples/copy-to.sh" "$work"
cd "$work"
"$build/plorgraf" > /dev/null

# The baseline: the same bytes, written with fwrite.
{
    echo '#include <stdio.h>'
    for f in SCORES.ANS SCORES.TXT SCORES.RIP; do
        xxd -i -n "${f/./_}" "$f"
    done
    cat <<'C'
static void put(const char* path, const unsigned char* bytes, unsigned int n)
{
    FILE* f = fopen(path, "wb");
    if (f == NULL)
        return;
    fwrite(bytes, 1, n, f);
    fclose(f);
}
int main(void)
{
    put("SCORES.ANS", SCORES_ANS, SCORES_ANS_len);
    put("SCORES.TXT", SCORES_TXT, SCORES_TXT_len);
    put("SCORES.RIP", SCORES_RIP, SCORES_RIP_len);
    return 0;
}
C
} > baseline.c
cc -O2 -o baseline baseline.c
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do cp "$f" "$f.want"; done
./baseline
for f in SCORES.ANS SCORES.TXT SCORES.RIP; do cmp "$f" "$f.want"; done

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
peak_kib() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}
mean_ms() {
    hyperfine -N --warmup 20 --runs 300 --export-json "$work/h.json" "$@" >/dev/null 2>&1
    python3 -c 'import json,sys; print("%.3f" % (json.load(open(sys.argv[1]))["results"][0]["mean"]*1000))' "$work/h.json"
}

pi=$(instructions "$build/plorgraf"); bi=$(instructions ./baseline)
pw=$(mean_ms "$build/plorgraf"); bw=$(mean_ms ./baseline)
pm=$(peak_kib "$build/plorgraf"); bm=$(peak_kib ./baseline)
ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }
printf '%-14s %14s %14s %8s\n' "" plorgraf baseline ratio
printf '%-14s %14s %14s %8s\n' instructions "$pi" "$bi" "$(ratio "$pi" "$bi")"
printf '%-14s %14s %14s %8s\n' "wall ms" "$pw" "$bw" "$(ratio "$pw" "$bw")"
printf '%-14s %14s %14s %8s\n' "peak KiB" "$pm" "$bm" "$(ratio "$pm" "$bm")"
