#!/usr/bin/env bash
# Start-up time to the first shown window and the idle program's memory, under Xvfb.
# Usage: bench/startup.sh [PATH-TO-KALVIRA] [RUNS]
set -euo pipefail
program=${1:-build/src/app/kalvira}
runs=${2:-10}

. "$(dirname "$0")/../scripts/virtual-display.sh"
start_virtual_display 1280x800
work=$virtual_display_dir

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$program" 2>"$work/stderr" &
    app=$!
    # The window counts as shown once the X server reports it mapped (viewable).
    until xwininfo -name Kalvira 2>/dev/null | grep -q 'IsViewable'; do
        kill -0 "$app" 2>/dev/null || { echo "the program ended before its window showed:" >&2; cat "$work/stderr" >&2; exit 1; }
        sleep 0.002
    done
    shown=$(date +%s%N)
    times+=($(( (shown - start) / 1000000 )))
    sleep 1
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
    pss=$(awk '/^Pss:/ {print $2}' "/proc/$app/smaps_rollup")
    kill "$app"
    wait "$app" 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "start-up to the first shown window over $runs runs: median ${median} ms, min $(echo "$sorted" | head -1) ms, max $(echo "$sorted" | tail -1) ms"
echo "idle memory, one second after showing: RSS ${rss} KiB, PSS ${pss} KiB"
