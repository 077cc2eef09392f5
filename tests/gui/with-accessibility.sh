#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs a Qt Test program where assistive technology listens: on a virtual X display, with a
# session bus of its own whose accessibility bus is enabled, so that Qt's bridge connects and
# QAccessible::isActive() holds, as it does under a screen reader. The offscreen platform has no
# bridge, and there it never holds. The test sees the events itself (an update handler).
# Usage: with-accessibility.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/private-session.sh"
private_session "$0" "$@"

. "$here/../../scripts/virtual-display.sh"
start_virtual_display 1280x800 || exit 1
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null ||
    { echo "no accessibility bus on the session bus" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$@"
