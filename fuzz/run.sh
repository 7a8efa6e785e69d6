#!/usr/bin/env bash
# Fuzzes every target for a while: fuzz/run.sh SECONDS [build-directory]
#
# The build directory must come from a clang build with -DPLORGRAF_FUZZ=ON
# (default: build-fuzz). Each target's line gives its inputs a second.
# New inputs go to a scratch corpus, never into the committed seeds; a
# crash stops the run with the fuzzer's report, and its input is left in
# the current directory as crash-*.
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [build-directory]}
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$top/build-fuzz}" && pwd)
scratch=$(mktemp -d)
# Only this shell removes it: a child forked for a command in the
# background is a copy of this shell, trap included, until it execs,
# and a signal meant for the command would remove it mid-run.
trap '[ "$BASHPID" != "$$" ] || rm -rf "$scratch"' EXIT
for target in config config_check section scores pass made_files caller_text web rip_player; do
    if [ "$target" = rip_player ] && [ ! -x "$build/fuzz/fuzz_$target" ]; then
        echo "fuzz_rip_player: not built (plorgraf-preview was left out), not fuzzed"
        continue
    fi
    mkdir -p "$scratch/$target"
    # Absolute paths: the score targets work in a directory of their own.
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        "$scratch/$target" "$top/fuzz/corpus/$target" 2> "$scratch/$target.log" || {
        tail -n 40 "$scratch/$target.log"
        exit 1
    }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target.log")
    # Inputs a second, the figure a slower target shows first.
    echo "fuzz_$target: $runs executions in ${seconds}s, $((runs / seconds)) inputs a second, no failure"
done
