# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end drivers share: bounded waits, and the FAIL line and exit status a
script reads of them. The bus driver, in tests/bus, finds it on PYTHONPATH."""
import sys
import time


class Failure(Exception):
    pass


def wait_for(what, probe, seconds, interval=0.1, ignoring=()):
    """The first true value of probe(), asked every interval seconds for up to seconds, or a
    Failure naming what. An exception of a type in ignoring counts as no value yet."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except ignoring:
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {seconds} s")
        time.sleep(interval)


def exit_status(check, scenario=None, errors=()):
    """Runs check(): 0 if it returns, 1 with a FAIL line on stderr (naming the scenario, if
    given) if it raises a Failure or an exception of a type in errors."""
    try:
        check()
    except (Failure, *errors) as failure:
        print(f"FAIL ({scenario}): {failure}" if scenario else f"FAIL: {failure}",
              file=sys.stderr)
        return 1
    return 0
