#!/usr/bin/env bash
# Grows the committed corpora: fuzz/grow.sh SECONDS TARGET... [-- build-directory]
#
# Fuzzes each target SECONDS from its committed corpus (FUZZ_JOBS at once,
# default 4), then merges what it found into fuzz/corpus/TARGET with
# libFuzzer's -merge=1: only the inputs that reach code (coverage
# features) the corpus did not are added, as found-XXXXXXXX, and the
# seeds already there stay. Commit the corpus after; every build replays
# it, and CI's fuzzing starts from it, since CI begins from a fresh clone.
set -euo pipefail
usage="usage: fuzz/grow.sh SECONDS TARGET... [-- build-directory]"
seconds=${1:?$usage}
shift
targets=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    targets+=("$1")
    shift
done
[ ${#targets[@]} -gt 0 ] || { echo "$usage" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$top/build-fuzz}" && pwd)
jobs=${FUZZ_JOBS:-4}
scratch=$(mktemp -d)
# Only this shell removes it (see run.sh).
trap '[ "$BASHPID" != "$$" ] || rm -rf "$scratch"' EXIT

grow() {
    local target=$1 corpus=$top/fuzz/corpus/$1 fuzzer=$build/fuzz/fuzz_$1
    mkdir -p "$scratch/$target" "$scratch/$target.merged"
    local dict=()
    [ -f "$top/fuzz/dict/$target.dict" ] && dict=(-dict="$top/fuzz/dict/$target.dict")
    "$fuzzer" -max_total_time="$seconds" -timeout=10 "${dict[@]}" -artifact_prefix="$PWD/fuzz_$target-" \
        "$scratch/$target" "$corpus" 2> "$scratch/$target.log" || {
        echo "fuzz_$target: FAILED"
        tail -n 40 "$scratch/$target.log"
        touch "$scratch/failed"
        return
    }
    # The merge writes the inputs that add coverage to its first
    # directory: a copy of the corpus, so that what is new can be told.
    cp "$corpus"/* "$scratch/$target.merged/"
    "$fuzzer" -merge=1 -timeout=10 "$scratch/$target.merged" "$scratch/$target" \
        2> "$scratch/$target.merge.log"
    local added=0 file
    for file in "$scratch/$target.merged"/*; do
        [ -e "$corpus/$(basename "$file")" ] && continue
        # libFuzzer names an input by its SHA-1.
        cp "$file" "$corpus/found-$(basename "$file" | cut -c1-8)"
        added=$((added + 1))
    done
    echo "fuzz_$target: $(sed -n 's/^#.*DONE *//p' "$scratch/$target.log" | tail -n 1)"
    echo "fuzz_$target: $added inputs added, $(ls "$corpus" | wc -l) in its corpus"
}

for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    grow "$target" &
done
wait
[ ! -e "$scratch/failed" ]
