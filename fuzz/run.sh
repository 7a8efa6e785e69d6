#!/usr/bin/env bash
# Fuzzes every target for a while: fuzz/run.sh SECONDS [build-directory]
#
# The build directory must come from a clang build with -DPLORGRAF_FUZZ=ON
# (default: build-fuzz). Each target is fuzzed SECONDS from its committed
# corpus, fuzz_web twice as long (its inputs are the slowest, and from its
# seeds alone it still found new code after minutes); FUZZ_JOBS targets at
# once (default 4).
# An input that takes more than 10 seconds fails its target as a hang,
# after those 10 seconds, not the fuzzer's default 20 minutes. A target
# with a dictionary, fuzz/dict/TARGET.dict, is given it.
#
# Each target's line gives its executions, inputs a second, and the code
# it reached (edges, and features: edges by how often they run) as its
# corpus left them and at the end. New inputs go to a scratch
# corpus, never into the committed seeds, or, with FUZZ_CORPUS=DIR, to
# DIR/TARGET, kept for the next run (fuzz/grow.sh folds them into the
# committed corpus). A failure fails the run, with the fuzzer's report, and
# its input is left in the current directory as fuzz_TARGET-crash-* (or
# -timeout-*, -oom-*).
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [build-directory]}
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$top/build-fuzz}" && pwd)
jobs=${FUZZ_JOBS:-4}
here=$PWD
scratch=$(mktemp -d)
# Only this shell removes it: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs,
# and a signal meant for the command would remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || rm -rf "$scratch"' EXIT
kept=${FUZZ_CORPUS:-$scratch/corpus}

# The slowest first, so that the longest runs start at once.
targets=(web rip_player caller_text made_files pass section config_check scores config)

fuzz() {
    local target=$1 time=$seconds
    [ "$target" = web ] && time=$((2 * seconds))
    mkdir -p "$kept/$target"
    # A target's dictionary: values at the edges of what it reads, which
    # random mutation seldom makes.
    local dict=()
    [ -f "$top/fuzz/dict/$target.dict" ] && dict=(-dict="$top/fuzz/dict/$target.dict")
    # Absolute paths throughout, whatever directory a target works in.
    local status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$time" -timeout=10 -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$here/fuzz_$target-" "$kept/$target" "$top/fuzz/corpus/$target" \
        2> "$scratch/$target.log" || status=$?
    echo "$status" > "$scratch/$target.status"
}

for target in "${targets[@]}"; do
    if [ "$target" = rip_player ] && [ ! -x "$build/fuzz/fuzz_$target" ]; then
        echo "fuzz_rip_player: not built (plorgraf-preview was left out), not fuzzed"
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    fuzz "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
    [ -f "$scratch/$target.status" ] || continue
    if [ "$(cat "$scratch/$target.status")" != 0 ]; then
        echo "fuzz_$target: FAILED"
        tail -n 40 "$scratch/$target.log"
        failed=1
        continue
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target.log")
    time=$seconds
    [ "$target" = web ] && time=$((2 * seconds))
    # The code reached (edges) and its features (edges by how often they
    # run), as the corpus left them and at the end: what a corpus still
    # lacks shows as growth within one run.
    at() { sed -n "s/^#[0-9]*[[:space:]]*$1 *cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p" "$scratch/$target.log" | tail -n 1; }
    read -r edges features <<< "$(at INITED)"
    read -r edgesAfter featuresAfter <<< "$(at DONE)"
    # Inputs a second, the figure a slower target shows first.
    echo "fuzz_$target: $runs executions in ${time}s, $((runs / time)) inputs a second," \
        "edges $edges to $edgesAfter, features $features to $featuresAfter, no failure"
done
exit "$failed"
