#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a program and prints its exit code and the bytes it read (rchar of /proc/PID/io, read
# as it ends, before it is reaped), as "CODE BYTES" on descriptor 3, which the program does not
# get; its own output goes where this script's goes. Usage: count-reads.py PROGRAM ARGUMENTS...
import os
import sys

os.set_inheritable(3, False)
pid = os.fork()
if pid == 0:
    try:
        os.execvp(sys.argv[1], sys.argv[1:])
    finally:
        os._exit(127)
os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
with open(f"/proc/{pid}/io") as io:
    read = next(int(line.split()[1]) for line in io if line.startswith("rchar:"))
_, status = os.waitpid(pid, 0)
os.write(3, f"{os.waitstatus_to_exitcode(status)} {read}\n".encode())
