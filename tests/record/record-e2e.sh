#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Recordings of one format by the real program, with no display, each read back and compared
# frame by frame (record_check.py): the mixed-script sample and a Latin text, at 1 ms and at
# 100 ms, wrapped and not, and one zoomed at a size of its own at another rate.
# Usage: record-e2e.sh FORMAT PATH-TO-KALVIRA PATH-TO-RECORD-REFERENCE
set -uo pipefail
format=$1
program=$2
reference=$3
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
umask 022

failures=0
check() { # NAME SAMPLE INTERVAL WRAP [OPTION VALUE]...
    /usr/bin/python3 -B "$(dirname "$0")/record_check.py" "$program" "$reference" "$format $1" \
        "$format" "${@:2}" || failures=$((failures + 1))
}
for sample in mixed latin; do
    for interval in 1 100; do
        check "$sample at $interval ms" "$sample" "$interval" 0
        check "$sample at $interval ms, wrapped" "$sample" "$interval" 1
    done
done
check "latin zoomed at 640x360, 30 fps, held 0.5 s" latin 3 1 --size 640x360 --zoom 3 --fps 30 \
    --hold 0.5
check "mixed at 7 ms, held not at all" mixed 7 0 --hold 0
[ "$failures" = 0 ]
