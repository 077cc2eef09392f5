# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Calls the running program over the session bus as a script would, with GDBus.

Usage: bus_driver.py SCENARIO (hostile, soak [SEED], or shown: the display's text on stdout). Exits non-zero with a message on stderr when the program does
not behave; every call is bounded by its reply timeout, so a program that stops answering fails.
"""
import random
import subprocess
import sys
import time

from e2e_support import Failure, exit_status, wait_for
from gi.repository import Gio, GLib

NAME = "lt.kalvira.Kalvira"
PATH = "/lt/kalvira/Kalvira"
INTERFACE = "lt.kalvira.Kalvira"
REFUSED = "lt.kalvira.Kalvira.Error.Refused"
UNSENDABLE = "lt.kalvira.Kalvira.Error.Unsendable"
MIB64 = 64 * 1024 * 1024
# However slow the machine: a call unanswered this long means the program stopped answering.
TIMEOUT_MS = 120000
REPORT_SECONDS = 60

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(method, signature=None, *arguments, interface=INTERFACE):
    """The call's reply as a tuple, or the D-Bus error's name and message."""
    parameters = GLib.Variant(signature, arguments) if signature else None
    try:
        reply = bus.call_sync(NAME, PATH, interface, method, parameters, None,
                              Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)
        return ("ok", reply.unpack())
    except GLib.Error as error:
        name = Gio.DBusError.get_remote_error(error)
        if name is None or name == "org.freedesktop.DBus.Error.NoReply":
            raise Failure(f"{method} went unanswered: {error.message}")
        Gio.DBusError.strip_remote_error(error)
        return (name, error.message)


def get(prop):
    result, value = call("Get", "(ss)", INTERFACE, prop,
                         interface="org.freedesktop.DBus.Properties")
    if result != "ok":
        raise Failure(f"reading {prop}: {result}: {value}")
    return value[0]


def expect(what, got, wanted):
    if got != wanted:
        raise Failure(f"{what}: got {got!r}, expected {wanted!r}")


def hostile():
    # One byte too many for the bus, in letters of two bytes: refused, and nothing changes.
    before = get("Text")
    result, message = call("SetText", "(s)", "\u0105" * (MIB64 // 2) + "x")
    expect("SetText of 64 MiB + 1", result, REFUSED)
    if "64 MiB" not in message:
        raise Failure(f"the refusal does not give the bound: {message}")
    expect("Text after the refusal", get("Text"), before)
    # The largest text the bus takes goes in, and reads back whole; all properties at once do
    # not fit in one reply's values.
    expect("SetText of 64 MiB", call("SetText", "(s)", "x" * MIB64)[0], "ok")
    expect("Text of 64 MiB", len(get("Text")), MIB64)
    expect("GetAll", call("GetAll", "(s)", INTERFACE,
                          interface="org.freedesktop.DBus.Properties")[0], UNSENDABLE)
    expect("SetText after", call("SetText", "(s)", "Labas")[0], "ok")


def soak(seed):
    """Random calls and reads while runs go on, reports included (answered by the Return key
    once they show); every call is answered with its result or one of the interface's errors."""
    rng = random.Random(seed)
    texts = ["Labas", "Lab\u0105 ryt\u0105", "", "eilute\r\nkita\n", "\u0645\u0631\u062d\u0628\u0627",
             "\U0001f600 x", "z" * 3000]
    intervals = ["1", "2", "5", "0", "abc", "-5", "$A", " 7", "100000", ""]
    allowed = {"ok", REFUSED}
    reports = runs = 0
    for step in range(200):
        choice = rng.randrange(9)
        if choice == 0:
            result = call("SetText", "(s)", rng.choice(texts))
        elif choice == 1:
            result = call("SetInterval", "(s)", rng.choice(intervals))
        elif choice == 2:
            result = call("SetWrap", "(b)", rng.random() < 0.5)
        elif choice in (3, 4):
            result = call("Start")
            runs += result[0] == "ok"
            if result[0] == REFUSED and not result[1].endswith("is disabled during a run."):
                if result[1].startswith("A failure report is open"):
                    raise Failure(f"step {step}: a report stayed open")
                # The report shows once the call is answered; while it is up, calls are refused.
                reports += 1
                wait_for("report", report_shown, REPORT_SECONDS, interval=0.05)
                refused = call("Clear")
                expect(f"step {step}: Clear while the report is up", refused[0], REFUSED)
                subprocess.run(["xdotool", "key", "Return"], check=True)
                wait_for("report to close", lambda: not report_shown(), REPORT_SECONDS,
                         interval=0.05)
        elif choice == 5:
            result = call("Stop")
            expect(f"step {step}: Stop", result[0], "ok")
            expect(f"step {step}: Running after Stop", get("Running"), False)
        elif choice == 6:
            result = call("Clear")
        elif choice == 7:
            get(rng.choice(["Text", "Interval", "Wrap", "Running", "Shown"]))
            result = call("GetAll", "(s)", INTERFACE, interface="org.freedesktop.DBus.Properties")
        else:
            time.sleep(rng.random() * 0.05)
            continue
        if result[0] not in allowed:
            raise Failure(f"step {step}: {result}")
    print(f"soak: 200 steps, {runs} runs started, {reports} reports", file=sys.stderr)


def report_shown():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kalvira$"],
                           capture_output=True, text=True).stdout.split()
    return len(found) >= 2


def run(scenario):
    if scenario == "hostile":
        hostile()
    elif scenario == "shown":
        # The display's text as its UTF-8 bytes, to compare with what was sent.
        sys.stdout.buffer.write(get("Shown").encode())
    elif scenario == "soak":
        soak(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    else:
        raise Failure("unknown scenario")


def main():
    return exit_status(lambda: run(sys.argv[1]), sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
