# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the running program over the accessibility bus (AT-SPI), where there is no X input.

Usage: atspi_driver.py SCENARIO. Exits non-zero with a message on stderr when the program does
not behave; every wait is bounded.
"""
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

WAIT_SECONDS = 10


class Failure(Exception):
    pass


def wait_for(what, probe):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            found = probe()
        except GLib.Error:
            # The program may be replacing what was asked about at that moment.
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {WAIT_SECONDS} s")
        time.sleep(0.1)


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
    else:
        raise Failure(f"unknown scenario {scenario}")


def main():
    try:
        run(sys.argv[1])
    except (Failure, GLib.Error) as failure:
        print(f"FAIL (wayland {sys.argv[1]}): {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
