# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes to what a followed run reads, step by step, as a producer in a pipeline would.

Usage: stream_writer.py [--to PATH] [--log FILE] STEP... Writes to standard output, or opens
PATH for writing first (a FIFO waits there for its reader). The steps:
  bytes:LITERAL   writes the bytes of a Python bytes literal's body ('ab\\xc4\\n')
  sleep:SECONDS   pauses
  wait:FILE       pauses until FILE exists
  pattern:MIB     writes MIB MiB of pattern() as fast as it is read, a MiB a write
  stamps:N:MS     writes N lines, MS ms apart, each the time it was written (CLOCK_MONOTONIC, ns)
The log gets a line 'written N' after each write, then 'done' or 'error NAME' (BrokenPipeError
once the reader has closed its end), and is flushed at each line.
stream_writer.py --prefix FILE exits with 0 when FILE holds the start of what pattern: steps write.
"""
import ast
import os
import sys
import time


def pattern(start, size):
    """Bytes [start, start + size) of a text that tells where each byte of it stands: lines of
    16 bytes that give their own offsets, two of their letters two bytes long, so that a MiB is
    whole lines."""
    return b"".join(("%010d \u0105\u010d\n" % at).encode() for at in range(start, start + size, 16))


def is_prefix(path):
    with open(path, "rb") as f:
        data = f.read()
    return data == pattern(0, (len(data) + 15) // 16 * 16)[:len(data)]


def main():
    args = sys.argv[1:]
    if args[:1] == ["--prefix"]:
        return 0 if is_prefix(args[1]) else 1
    target, log = None, None
    while args and args[0] in ("--to", "--log"):
        if args[0] == "--to":
            target = args[1]
        else:
            log = open(args[1], "w", buffering=1)
        args = args[2:]
    fd = os.open(target, os.O_WRONLY) if target else sys.stdout.fileno()
    written = 0

    def write(data):
        nonlocal written
        view = memoryview(data)
        while view:
            n = os.write(fd, view)
            view = view[n:]
            written += n
        if log:
            print(f"written {written}", file=log)

    try:
        for step in args:
            kind, _, value = step.partition(":")
            if kind == "bytes":
                write(ast.literal_eval(f"b'{value}'"))
            elif kind == "sleep":
                time.sleep(float(value))
            elif kind == "wait":
                while not os.path.exists(value):
                    time.sleep(0.05)
            elif kind == "pattern":
                for mib in range(int(value)):
                    write(pattern(mib * 1024 * 1024, 1024 * 1024))
            elif kind == "stamps":
                count, ms = value.split(":")
                for _ in range(int(count)):
                    write(b"%019d\n" % time.clock_gettime_ns(time.CLOCK_MONOTONIC))
                    time.sleep(int(ms) / 1000)
            else:
                raise SystemExit(f"unknown step {step}")
    except OSError as error:
        if log:
            print(f"error {type(error).__name__}", file=log)
        return 0
    if log:
        print("done", file=log)
    return 0


if __name__ == "__main__":
    sys.exit(main())
