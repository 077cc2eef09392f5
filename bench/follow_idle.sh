#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What a followed run costs while it waits: how often the program wakes, and the CPU it and the
# X server take, with the window idle under Xvfb and openbox (scripts/virtual-display.sh). The
# run waits on a pipe whose writer sent a line and stays quiet, or on a regular file that does not
# grow (looked at once a second besides inotify); once with the display focused, as --start leaves
# it, its caret blinking, and once with the focus on Baigti (a Tab), and beside a window with no
# run, its focus in Tekstas. For each, over S seconds: the wake-ups a second of the program's main
# thread and of all its threads (their voluntary context switches), and the share of a core the
# program and the server took (/proc/PID/task/*/schedstat).
#
# Build the target kalvira first, then:
#   bench/follow_idle.sh [--build DIR] [--seconds S]
set -euo pipefail

build=build
seconds=10
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2 ;;
    --seconds) seconds=$2 ;;
    *) echo "usage: $0 [--build DIR] [--seconds S]" >&2; exit 2 ;;
    esac
    shift 2
done
kalvira=$build/src/app/kalvira
[ -x "$kalvira" ] || { echo "$kalvira is not a program; build the target kalvira" >&2; exit 2; }

. "$(dirname "$0")/../scripts/virtual-display.sh"
. "$(dirname "$0")/process-counts.sh"
virtual_display_cleanup_hook() {
    if [ -n "${app:-}" ]; then kill "$app" 2>/dev/null || true; fi
    if [ -n "${writer:-}" ]; then kill "$writer" 2>/dev/null || true; fi
}
start_virtual_display 1280x800 with-wm
work=$virtual_display_dir

# CASE FOCUS: one case measured; prints its row.
measure() {
    local case=$1 focus=$2 arguments=() t0 a0 x0 m0 w0 t1 a1 x1 m1 w1
    rm -f "$work/in"
    case $case in
    pipe)
        mkfifo "$work/in"
        { printf 'Labas rytas\n'; sleep 100000; } >"$work/in" &
        writer=$!
        arguments=(--text-file - --follow --start)
        ;;
    file)
        printf 'Labas rytas\n' >"$work/in"
        arguments=(--text-file "$work/in" --follow --start)
        ;;
    none)
        arguments=()
        ;;
    esac
    if [ "$case" = pipe ]; then
        "$kalvira" "${arguments[@]}" <"$work/in" >/dev/null 2>"$work/stderr" &
    else
        "$kalvira" "${arguments[@]}" </dev/null >/dev/null 2>"$work/stderr" &
    fi
    app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
    [ -n "$window" ] || { echo "the window did not show:" >&2; cat "$work/stderr" >&2; exit 1; }
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    [ "$focus" = Baigti ] && xdotool key Tab
    # Typed, and settled.
    sleep 2
    t0=$(date +%s%N) a0=$(cpu_ns "$app") x0=$(cpu_ns "$virtual_xvfb")
    m0=$(wakeups "$app") w0=$(wakeups "$app" all)
    sleep "$seconds"
    t1=$(date +%s%N) a1=$(cpu_ns "$app") x1=$(cpu_ns "$virtual_xvfb")
    m1=$(wakeups "$app") w1=$(wakeups "$app" all)
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=
    if [ -n "${writer:-}" ]; then kill "$writer" 2>/dev/null || true; wait "$writer" 2>/dev/null || true; writer=; fi
    awk -v c="$case" -v f="$focus" -v wall=$((t1 - t0)) -v p=$((a1 - a0)) -v s=$((x1 - x0)) \
        -v m=$((m1 - m0)) -v w=$((w1 - w0)) 'BEGIN {
            name = c == "none" ? "no run" : c == "pipe" ? "waiting on a pipe" : "waiting on a regular file"
            printf "| %s | %s | %.2f | %.2f | %.3f %% | %.3f %% |\n", name, f, m * 1e9 / wall,
                w * 1e9 / wall, 100 * p / wall, 100 * s / wall
        }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
echo "| window | focus | main thread wake-ups/s | all threads' wake-ups/s | program CPU | X server CPU |"
echo "|---|---|---|---|---|---|"
measure none Tekstas
for case in pipe file; do
    measure "$case" display
    measure "$case" Baigti
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
