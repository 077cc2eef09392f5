# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the running program over the accessibility bus (AT-SPI), where there is no X input.

Usage: atspi_driver.py SCENARIO. Exits non-zero with a message on stderr when the program does
not behave; every wait is bounded.
"""
import codecs
import os
import re
import subprocess
import sys
import time

import e2e_support
import pyatspi
from e2e_support import Failure, exit_status
from gi.repository import Gio, GLib

WAIT_SECONDS = 10


def wait_for(what, probe):
    # An error is no answer yet: the program may be replacing what was asked about at that
    # moment.
    return e2e_support.wait_for(what, probe, WAIT_SECONDS, ignoring=(GLib.Error,))


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "kalvira":
            return app
    return None


def find(node, role, name):
    """The first accessible under node with the role whose name is name or satisfies it."""
    if node.getRole() == role and (name(node.name) if callable(name) else node.name == name):
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        found = find(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def report(app):
    return find(app, pyatspi.ROLE_DIALOG, "Kalvira")


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None)
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags, None, None)


class Program:
    def __init__(self):
        self.app = wait_for("program on the accessibility bus", application)
        self.bus = a11y_bus()
        self.control(pyatspi.ROLE_PUSH_BUTTON, "Pradeti")

    def control(self, role, name):
        # The report's controls are named otherwise, so the whole program can be searched.
        return wait_for(f"control '{name}'", lambda: find(self.app, role, name))

    def press(self, button):
        # The program answers a press once the click has been handled, and a click that opens
        # the modal report is handled only when the report closes: the press is sent without
        # waiting for its answer.
        message = Gio.DBusMessage.new_method_call(button.app.bus_name, button.path,
                                                  "org.a11y.atspi.Action", "DoAction")
        message.set_body(GLib.Variant("(i)", (0,)))
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self.bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
        self.bus.flush_sync(None)

    def start(self):
        self.press(self.control(pyatspi.ROLE_PUSH_BUTTON, "Pradeti"))

    def set_field(self, name, text):
        field = self.control(pyatspi.ROLE_TEXT, name)
        field.queryEditableText().setTextContents(text)
        wait_for(f"'{text}' in '{name}'", lambda: self.text(field) == text)

    @staticmethod
    def text(node):
        return node.queryText().getText(0, -1)

    def wait_display(self, expected):
        display = self.control(pyatspi.ROLE_TEXT, "Ekranas")
        try:
            wait_for(f"'{expected}' in the display", lambda: self.text(display) == expected)
        except Failure as failure:
            raise Failure(f"{failure}; the display reads '{self.text(display)}'") from None

    def answer_report(self, button):
        dialog = wait_for("failure report", lambda: report(self.app))
        message = '"abc" is an invalid integer.'
        wait_for(f"report saying '{message}'",
                 lambda: find(dialog, pyatspi.ROLE_LABEL, lambda name: name.startswith(message)))
        self.press(wait_for(f"button '{button}'",
                            lambda: find(dialog, pyatspi.ROLE_PUSH_BUTTON, button)))


MIXED_LINE = "Kalvira: \u05e9\u05dc\u05d5\u05dd and \u0627\u0644\u0633\u0644\u0627\u0645 123"


def script_samples():
    """The lines of tests/text/ScriptSamples.h, one in each script the tests type."""
    path = os.path.join(os.path.dirname(__file__), "..", "text", "ScriptSamples.h")
    with open(path, encoding="utf-8") as header:
        table = header.read().split("scriptSamples{{", 1)[1].split("}};", 1)[0]
    samples = []
    for entry in re.finditer(r'\{"([^"]+)",((?:\s*u"[^"]*")+),\s*(?:true|false)\}', table):
        literal = "".join(re.findall(r'u"([^"]*)"', entry.group(2)))
        samples.append((entry.group(1), codecs.decode(literal, "unicode_escape")))
    return samples


class Screen:
    """The display's pixels on the X screen, grabbed from outside the program."""

    def __init__(self, display, window):
        extents = display.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.geometry = f"{extents.width}x{extents.height}+{extents.x}+{extents.y}"
        self.origin = (extents.x, extents.y)
        self.size = (extents.width, extents.height)
        self.window = window

    def grab(self):
        return subprocess.run(["import", "-window", "root", "-crop", self.geometry, "-depth", "8",
                               "rgb:-"], capture_output=True, check=True).stdout

    def save(self, pixels, path):
        width, height = self.size
        subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "rgb:-", path],
                       input=pixels, check=True)

    def differing(self, a, b, masked):
        """How many pixels differ outside the masked box (x, y, width, height) on the screen."""
        width = self.size[0]
        mx, my, mw, mh = masked
        count = 0
        for i in range(0, min(len(a), len(b)), 3):
            if a[i:i + 3] != b[i:i + 3]:
                x = self.origin[0] + (i // 3) % width
                y = self.origin[1] + (i // 3) // width
                if not (mx <= x < mx + mw and my <= y < my + mh):
                    count += 1
        return count + abs(len(a) - len(b))

    def repainted(self):
        """The window unmapped and mapped again, and the pixels it shows then."""
        subprocess.run(["xdotool", "windowunmap", "--sync", self.window], check=True)
        subprocess.run(["xdotool", "windowmap", "--sync", self.window], check=True)
        before = None
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.grab()
            if now == before:
                return now
            before = now
        raise Failure("the display did not settle after being mapped again")


def frames_match_a_repaint(program, runs):
    """Every run, once the controls are back, shows what the display shows when mapped again."""
    display = program.control(pyatspi.ROLE_TEXT, "Ekranas")
    start = program.control(pyatspi.ROLE_PUSH_BUTTON, "Pradeti")
    clear = program.control(pyatspi.ROLE_PUSH_BUTTON, "Valyti")
    screen = Screen(display, os.environ["KALVIRA_WINDOW"])
    reader = display.queryText()
    failures = []
    for number, (name, line, interval) in enumerate(runs):
        program.press(clear)
        wait_for("the display to clear", lambda: program.text(display) == "")
        program.set_field("Tekstas", line)
        program.set_field("Laikas", interval)
        program.press(start)
        # As a screen reader or a test would: the run is over when the controls are back.
        deadline = time.monotonic() + WAIT_SECONDS
        while not (start.getState().contains(pyatspi.STATE_ENABLED)
                   and program.text(display) == line):
            if time.monotonic() > deadline:
                raise Failure(f"run {number} ({name}) did not end; the display reads "
                              f"'{program.text(display)}'")
            time.sleep(0.005)
        typed = screen.grab()
        # The caret blinks: its place, the end of the text, is left out.
        box = reader.getCharacterExtents(reader.characterCount, pyatspi.DESKTOP_COORDS)
        caret = (box[0] - 4, box[1], 9, box[3])
        repainted = screen.repainted()
        differing = screen.differing(typed, repainted, caret)
        if differing:
            screen.save(typed, f"frames-{number}-typed.png")
            screen.save(repainted, f"frames-{number}-repainted.png")
            failures.append(f"run {number} ({name} at {interval} ms): {differing} pixels")
    if failures:
        raise Failure("the display differs from its repaint after " + "; ".join(failures))


def run(scenario):
    program = Program()
    if scenario == "shows":
        return
    if scenario == "default_run":
        program.start()
        program.wait_display("Bandymas")
    elif scenario == "report_ok_then_run":
        program.set_field("Laikas", "abc")
        program.start()
        program.answer_report("OK")
        wait_for("report to close", lambda: report(program.app) is None)
        program.set_field("Tekstas", "Labas")
        program.set_field("Laikas", "10")
        program.start()
        program.wait_display("Labas")
    elif scenario == "report_cancel":
        program.set_field("Laikas", "abc")
        program.start()
        program.answer_report("Cancel")
    elif scenario == "frames_match_a_repaint":
        runs = [("the mixed line", MIXED_LINE, interval) for interval in ("1", "5")
                for _ in range(24)]
        runs += [(name, line, "5") for name, line in script_samples()]
        frames_match_a_repaint(program, runs)
    else:
        raise Failure(f"unknown scenario {scenario}")


def main():
    return exit_status(lambda: run(sys.argv[1]), sys.argv[1], errors=(GLib.Error,))


if __name__ == "__main__":
    sys.exit(main())
