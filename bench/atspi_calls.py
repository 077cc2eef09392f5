#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What reached a program over the accessibility bus, from what dbus-monitor printed there.

Usage: atspi_calls.py LOG BUS-NAME SECONDS [--breakdown FILE --label LABEL]
Prints "CALLS,EVENTS,INSERTIONS": the method calls a second sent to BUS-NAME (the program's
connection), the signals a second it sent (its accessibility events), and its insertion events
a second. With --breakdown, appends to FILE under LABEL what the calls were, on average after
each insertion event (every call up to the next one): the object asked (the application, the
object the insertion was of, another) and the method, or the property read.
"""
import argparse
import collections
import re
import sys

HEADER = re.compile(r"^(method call|method return|signal|error) time=\S+ sender=(\S+) -> "
                    r"destination=(\(null destination\)|\S+) serial=\d+(?: path=([^;]*); interface=([^;]*); "
                    r"member=(\S+))?")
STRING = re.compile(r'^\s+string "(.*)"$')
ROOT = "/org/a11y/atspi/accessible/root"


def messages(path):
    """Each message: (kind, sender, destination, path, interface, member, [strings])."""
    current = None
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            header = HEADER.match(line)
            if header:
                if current:
                    yield current
                current = header.groups() + ([],)
            elif current:
                string = STRING.match(line)
                if string:
                    current[6].append(string.group(1))
    if current:
        yield current


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("bus_name")
    parser.add_argument("seconds", type=float)
    parser.add_argument("--breakdown")
    parser.add_argument("--label", default="")
    args = parser.parse_args()

    calls = events = 0
    insertions = []  # the source of each insertion event, and the calls after it
    for kind, sender, destination, path, interface, member, strings in messages(args.log):
        if kind == "method call" and destination == args.bus_name:
            calls += 1
            if not insertions:
                continue
            source, after = insertions[-1]
            what = "application" if path == ROOT else "that object" if path == source \
                else "another object"
            if interface == "org.freedesktop.DBus.Properties" and len(strings) >= 2:
                call = f"{member} {strings[1]}"
            else:
                call = member
            after[f"{what}: {call}"] += 1
        elif kind == "signal" and sender == args.bus_name:
            events += 1
            if member == "TextChanged" and strings[:1] == ["insert"]:
                insertions.append((path, collections.Counter()))
    print(f"{calls / args.seconds:.0f},{events / args.seconds:.1f},"
          f"{len(insertions) / args.seconds:.1f}")

    if args.breakdown:
        # The last insertion's calls may be cut short by the end of the log.
        counted = insertions[:-1]
        total = collections.Counter()
        for _, after in counted:
            total.update(after)
        with open(args.breakdown, "a", encoding="utf-8") as out:
            out.write(f"{args.label}: {calls / args.seconds:.0f} calls/s, "
                      f"{len(insertions) / args.seconds:.1f} insertion events/s\n")
            if counted:
                out.write(f"  calls after each insertion event, on average "
                          f"({sum(total.values()) / len(counted):.1f} in all):\n")
                for call, count in total.most_common():
                    out.write(f"    {count / len(counted):6.2f}  {call}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
