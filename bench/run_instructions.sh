#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What a run costs in instructions, which the machine's speed and load do not move: Kalvira
# typing the texts of bench/run_cost.sh (Latin and Arabic, at 1 and 10 ms, wrapping off and on)
# beside the painting floor's window at the same intervals, every case on the fixed schedule of
# bench/fixed_schedule.cpp (a tick delivered through the event loop, a frame every ceil(16 / MS)
# ticks in a tick's wake-up), under valgrind's callgrind. The X server runs under callgrind too.
# Both are counted over the same measured ticks, after a warm-up: the program (every thread)
# and the server, per tick (a tick types a byte) and per frame, and Kalvira's ratio to the
# floor at the same interval, program and server together.
#
# Build the target fixed_schedule first, then:
#   bench/run_instructions.sh [--build DIR] [--ticks N] [--warmup N] [--csv FILE]
#     --build DIR   the build directory (build)
#     --ticks N     ticks measured a case (4000)
#     --warmup N    ticks before them (1000)
#     --csv FILE    writes the table as CSV too
#     --keep DIR    keeps each case's callgrind profiles there, for callgrind_annotate
#     --only GLOB   only the cases named WHO-TEXT-INTERVAL-WRAP that match (kalvira-latin-10-off,
#                   floor---1--)
# valgrind comes from Debian's package, installed by scripts/install-deps.sh when missing. A
# case takes about half a minute.
set -euo pipefail

build=build
ticks=4000
warmup=1000
keep=
csv=
only=*
usage() { echo "usage: $0 [--build DIR] [--ticks N] [--warmup N] [--csv FILE] [--keep DIR] [--only GLOB]" >&2; exit 2; }
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case $1 in
    --build) build=$2 ;;
    --ticks) ticks=$2 ;;
    --warmup) warmup=$2 ;;
    --csv) csv=$2 ;;
    --keep) keep=$2 ;;
    --only) only=$2 ;;
    *) usage ;;
    esac
    shift 2
done
program=$build/bench/fixed_schedule
[ -x "$program" ] || { echo "$program is not a program; build the target fixed_schedule" >&2; exit 2; }
"$(dirname "$0")/../scripts/install-deps.sh" valgrind

callgrind=(valgrind --tool=callgrind --dump-line=no --compress-strings=no)
. "$(dirname "$0")/../scripts/virtual-display.sh"
work=$virtual_display_dir
# shellcheck disable=SC2034 # read by start_virtual_display
virtual_display_server_runner=("${callgrind[@]}" "--callgrind-out-file=$work/server")
virtual_display_cleanup_hook() {
    if [ -n "${app:-}" ]; then kill "$app" 2>/dev/null || true; fi
    exec 4>&- 2>/dev/null || true
}
start_virtual_display 1280x800 with-wm

# The instructions counted in the last dump `callgrind_control -d` made of NAME (app, server).
dumped() {
    local file
    file=$(ls -t "$work/$1".* 2>/dev/null | head -1)
    [ -n "$file" ] || { echo "no callgrind dump of $1" >&2; exit 1; }
    awk '/^(summary|totals):/ { print $2; exit }' "$file"
}

# Waits until the program's output says WORD, or it ended.
await() {
    local _
    for _ in $(seq 1200); do
        grep -q "^$1" "$work/out" && return 0
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    echo "fixed_schedule, $case, did not say $1:" >&2
    cat "$work/out" "$work/stderr" >&2
    exit 1
}

# WHO TEXT INTERVAL WRAP: one case; appends its row to rows.
measure() {
    local who=$1 text=$2 interval=$3 wrap=$4 arguments server program_count server_count frames
    case=$who-$text-$interval-$wrap
    # shellcheck disable=SC2053 # a glob
    [[ $case == $only ]] || return 0
    arguments=("$who" --interval "$interval" --ticks "$ticks" --warmup "$warmup")
    [ "$who" = kalvira ] && arguments+=(--text "$text")
    [ "$wrap" = on ] && arguments+=(--wrap)
    rm -f "$work/in" "$work"/app.* "$work"/server.*
    mkfifo "$work/in"
    "${callgrind[@]}" --callgrind-out-file="$work/app" "$program" "${arguments[@]}" \
        <"$work/in" >"$work/out" 2>"$work/stderr" &
    app=$!
    exec 4>"$work/in"
    await ready
    callgrind_control -z "$app" >/dev/null 2>&1
    callgrind_control -z "$virtual_xvfb" >/dev/null 2>&1
    echo >&4
    await done
    callgrind_control -d "$app" >/dev/null 2>&1
    callgrind_control -d "$virtual_xvfb" >/dev/null 2>&1
    program_count=$(dumped app)
    server_count=$(dumped server)
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp "$(ls -t "$work"/app.* | head -1)" "$keep/$case.program"
        cp "$(ls -t "$work"/server.* | head -1)" "$keep/$case.server"
    fi
    echo >&4
    exec 4>&-
    wait "$app" 2>/dev/null || true
    app=
    frames=$(awk '/^done/ { print $4; exit }' "$work/out")
    rows+=("$who,$text,$interval,$wrap,$ticks,$frames,$program_count,$server_count")
    echo "  ${rows[-1]}" >&2
}

rows=()
for interval in 1 10; do
    for text in latin arabic; do
        for wrap in off on; do
            measure kalvira "$text" "$interval" "$wrap"
        done
    done
    measure floor - "$interval" -
done

header="program,text,interval_ms,wrap,ticks,frames,program_instructions,server_instructions"
if [ -n "$csv" ]; then
    printf '%s\n' "$header" "${rows[@]}" >"$csv"
fi
echo
echo "Instructions on a fixed schedule under callgrind, over $ticks ticks after $warmup (a tick types a byte):"
printf '%s\n' "${rows[@]}" | awk -F, '
    BEGIN {
        printf "%-8s %-7s %8s %5s %7s %12s %12s %12s %12s %7s\n", "program", "text", "interval",
            "wrap", "frames", "prog/tick", "server/tick", "both/tick", "both/frame", "ratio"
    }
    { row[NR] = $0; if ($1 == "floor") floor[$3] = ($7 + $8) / $5 }
    END {
        for (i = 1; i <= NR; i++) {
            split(row[i], f, ",")
            both = (f[7] + f[8]) / f[5]
            printf "%-8s %-7s %5s ms %5s %7d %12.0f %12.0f %12.0f %12.0f %6.2fx\n", f[1], f[2],
                f[3], f[4], f[6], f[7] / f[5], f[8] / f[5], both, (f[7] + f[8]) / f[6],
                both / floor[f[3]]
        }
    }'
