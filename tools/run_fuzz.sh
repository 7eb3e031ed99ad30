#!/usr/bin/env bash
# Runs the named fuzz targets from build/fuzz, FUZZ_SECONDS each and
# FUZZ_PARALLEL at a time, each on its own corpus (seeds plus what it finds).
# Crashes, hangs and leaks are left in build/fuzz/findings/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-300}
parallel=${FUZZ_PARALLEL:-2}
build=build/fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
    local target=$1
    local corpus=$build/corpus/$target findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    "$build/fuzz/vesk_fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -max_len=262144 -artifact_prefix="$findings/" "$corpus" >"$findings/log.txt" 2>&1
    local rc=$?
    if [ $rc -eq 0 ]; then
        echo "fuzz $target: clean ($(grep -o 'exec/s: [0-9]*' "$findings/log.txt" | tail -1))"
    else
        echo "fuzz $target: FINDING, see $findings/"
    fi
    return $rc
}

status=0
pids=()
for target in "$@"; do
    run_one "$target" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status
