#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What reading a text costs the real program: for each input, the time to take or refuse it,
# the peak resident memory beside the program's own with an empty file, and the bytes read.
# First with no display, where the command line and the file are all the program reads before it
# says so (exit 1 for a text taken, 2 for one refused); then under Xvfb, the time to the window
# with a large text in the field and the memory then, beside the window with none.
# Usage: bench/text_input.sh [PATH-TO-KALVIRA] [MEGABYTES]
set -euo pipefail
program=${1:-build/src/app/kalvira}
megabytes=${2:-300}
measure="$(dirname "$0")/measure-run.py"
[ -x "$program" ] || { echo "$program is not a program; build it first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.txt"
# Words of Latin and Lithuanian letters, with line breaks, as a long talk would have them.
{ yes 'Labas rytas, ąžuolas ir šaltinis; the quick brown fox.' || true; } \
    | head -c "${megabytes}M" >"$work/text.txt"
truncate -s 1G "$work/nul.txt"
truncate -s 5G "$work/sparse.txt"

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
row() { # NAME MEASUREMENT
    local code ms peak read
    read -r code ms peak read <<<"$2"
    printf '| %s | %s | %s ms | %.1f MB | %+.1f MB | %.1f MB |\n' "$1" "$code" "$ms" \
        "$(echo "$peak / 1024" | bc -l)" "$(echo "($peak - $idle) / 1024" | bc -l)" \
        "$(echo "$read / 1048576" | bc -l)"
}
idle_run=$("$measure" "$program" --text-file "$work/empty.txt" 2>/dev/null </dev/null)
read -r _ _ idle _ <<<"$idle_run"
echo "No display: idle peak $(echo "$idle / 1024" | bc -l | xargs printf '%.1f') MB"
echo
echo "| input | exit | time | peak | over idle | read |"
echo "|---|---|---|---|---|---|"
row "empty file" "$idle_run"
row "$megabytes MB of text" "$("$measure" "$program" --text-file "$work/text.txt" 2>/dev/null </dev/null)"
row "$megabytes MB of text on standard input" \
    "$("$measure" "$program" --text-file - 2>/dev/null <"$work/text.txt")"
row "/dev/zero" "$("$measure" "$program" --text-file /dev/zero 2>/dev/null </dev/null)"
row "/dev/urandom" "$("$measure" "$program" --text-file /dev/urandom 2>/dev/null </dev/null)"
row "1 GB of NUL bytes" "$("$measure" "$program" --text-file "$work/nul.txt" 2>/dev/null </dev/null)"
row "a sparse 5 GB file" "$("$measure" "$program" --text-file "$work/sparse.txt" 2>/dev/null </dev/null)"
# Refused only at the bound, a signed 32-bit byte count, read to one byte past it.
row "a stream past the bound" "$({ yes aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa || true; } | head -c 2100M \
    | "$measure" "$program" --text-file - 2>/dev/null)"

. "$(dirname "$0")/../scripts/virtual-display.sh"
start_virtual_display 1280x800
window_memory() { # ARGUMENTS...: "MILLISECONDS PEAK_KIB RESIDENT_KIB" once the window shows
    local start app ms
    start=$(date +%s%N)
    "$program" "$@" >/dev/null 2>&1 &
    app=$!
    xdotool search --sync --onlyvisible --pid "$app" >/dev/null
    ms=$((($(date +%s%N) - start) / 1000000))
    sleep 1
    echo "$ms $(awk '/^VmHWM:/ { p = $2 } /^VmRSS:/ { r = $2 } END { print p, r }' "/proc/$app/status")"
    kill "$app"
    wait "$app" 2>/dev/null || true
}
read -r idle_ms idle_peak idle_rss <<<"$(window_memory)"
read -r text_ms text_peak text_rss <<<"$(window_memory --text-file "$work/text.txt")"
size_kib=$((megabytes * 1024))
echo
echo "| window | shown after | peak | resident |"
echo "|---|---|---|---|"
printf '| no text | %s ms | %.1f MB | %.1f MB |\n' "$idle_ms" "$(echo "$idle_peak / 1024" | bc -l)" \
    "$(echo "$idle_rss / 1024" | bc -l)"
printf '| %s MB file | %s ms | idle + %.2f × the file | idle + %.2f × the file |\n' "$megabytes" \
    "$text_ms" "$(echo "($text_peak - $idle_peak) / $size_kib" | bc -l)" \
    "$(echo "($text_rss - $idle_rss) / $size_kib" | bc -l)"
