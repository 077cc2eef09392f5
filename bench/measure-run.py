#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a program to its end and prints "CODE MILLISECONDS PEAK_KIB READ_BYTES": its exit code,
# its wall time, its peak resident memory (the kernel's maxrss) and the bytes it read (rchar of
# /proc/PID/io, read before it is reaped). Standard input, output and error are the caller's.
# Usage: bench/measure-run.py PROGRAM ARGUMENTS...
import os
import sys
import time

start = time.monotonic()
pid = os.fork()
if pid == 0:
    try:
        os.execvp(sys.argv[1], sys.argv[1:])
    finally:
        os._exit(127)
os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
elapsed = (time.monotonic() - start) * 1000
with open(f"/proc/{pid}/io") as io:
    read = next(int(line.split()[1]) for line in io if line.startswith("rchar:"))
_, status, usage = os.wait4(pid, 0)
print(os.waitstatus_to_exitcode(status), f"{elapsed:.0f}", usage.ru_maxrss, read)
