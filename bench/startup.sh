#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Start-up time to the first shown window and the idle program's memory, under Xvfb, for Kalvira
# and, in the same run, for a bare Qt Widgets window (bench/bare_window.cpp): the two start in
# turn, so that both see the same machine, and the ratio tells what Kalvira adds to Qt's own.
# Usage: bench/startup.sh [--csv FILE] [PATH-TO-KALVIRA] [RUNS] [PATH-TO-BARE-WINDOW]
# --csv FILE also writes every start-up as a row of program,run,startup_ms,rss_kib,pss_kib.
set -euo pipefail
csv=
if [ "${1:-}" = --csv ]; then
    [ $# -ge 2 ] || { echo "--csv needs a file name" >&2; exit 2; }
    csv=$2
    shift 2
    echo "program,run,startup_ms,rss_kib,pss_kib" >"$csv" || exit 2
fi
program=${1:-build/src/app/kalvira}
runs=${2:-10}
bare=${3:-build/bench/bare_window}
for p in "$program" "$bare"; do
    [ -x "$p" ] || { echo "$p is not a program; build it first (targets kalvira and bare_window)" >&2; exit 2; }
done

. "$(dirname "$0")/../scripts/virtual-display.sh"
start_virtual_display 1280x800
work=$virtual_display_dir

# measure NAME PATH TITLE: one start-up; appends its time to NAME's list and leaves the memory
# one second after showing in NAME_rss and NAME_pss (KiB).
measure() {
    local name=$1 path=$2 title=$3 start shown app
    start=$(date +%s%N)
    "$path" 2>"$work/stderr" &
    app=$!
    # The window counts as shown once the X server reports it mapped (viewable).
    until xwininfo -name "$title" 2>/dev/null | grep -q 'IsViewable'; do
        kill -0 "$app" 2>/dev/null || { echo "$path ended before its window showed:" >&2; cat "$work/stderr" >&2; exit 1; }
        sleep 0.002
    done
    shown=$(date +%s%N)
    eval "${name}_times+=($(( (shown - start) / 1000000 )))"
    sleep 1
    eval "${name}_rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")"
    eval "${name}_pss=$(awk '/^Pss:/ {print $2}' "/proc/$app/smaps_rollup")"
    kill "$app"
    wait "$app" 2>/dev/null || true
    if [ -n "$csv" ]; then
        local -n times=${name}_times rss=${name}_rss pss=${name}_pss
        echo "$name,${#times[@]},${times[-1]},$rss,$pss" >>"$csv"
    fi
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
summary() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "median %d ms, min %d ms, max %d ms", a[int((NR+1)/2)], a[1], a[NR]}'; }

kalvira_times=()
bare_times=()
for _ in $(seq "$runs"); do
    measure kalvira "$program" Kalvira
    measure bare "$bare" bare_window
done
echo "start-up to the first shown window over $runs runs each:"
echo "  Kalvira:     $(summary "${kalvira_times[@]}")"
echo "  bare window: $(summary "${bare_times[@]}")"
awk -v k="$(median "${kalvira_times[@]}")" -v b="$(median "${bare_times[@]}")" \
    'BEGIN {printf "  ratio of the medians, Kalvira / bare window: %.2f\n", k / b}'
echo "idle memory, one second after showing:"
echo "  Kalvira:     RSS ${kalvira_rss} KiB, PSS ${kalvira_pss} KiB"
echo "  bare window: RSS ${bare_rss} KiB, PSS ${bare_pss} KiB"
