# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced by the benches that count what a process spends: its time on a CPU and its wake-ups.

# Nanoseconds on a CPU, every thread of process PID together.
cpu_ns() {
    local sum=0 ns _ file
    for file in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$file" 2>/dev/null && sum=$((sum + ns))
    done
    echo "$sum"
}

# How many times the main thread of process PID has gone to sleep of itself: its wake-ups (the
# times it was put on a CPU would count preemptions too); with "all", those of every thread.
wakeups() {
    if [ "${2:-}" = all ]; then
        cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n }'
    else
        awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/task/$1/status"
    fi
}
