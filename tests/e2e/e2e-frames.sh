#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the real program under Xvfb, with a window manager or without one, with the
# accessibility bus on, and drives it over that bus (tests/e2e/atspi_driver.py) through many
# runs, each compared on screen with the display mapped again.
# Usage: e2e-frames.sh with-wm|without-wm PATH-TO-KALVIRA
set -uo pipefail
manager=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e-lib.sh"

# A session bus of our own, with the accessibility bus on it.
private_test "frames $manager" "$@"

. "$here/../../scripts/virtual-display.sh"
virtual_display_cleanup_hook() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; }
case $manager in
with-wm) start_virtual_display 1280x800 with-wm || fail "Xvfb did not start" ;;
without-wm) start_virtual_display 1280x800 || fail "Xvfb did not start" ;;
*) fail "say with-wm or without-wm" ;;
esac

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >/dev/null 2>"$work/program-stderr" &
app=$!
KALVIRA_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
[ -n "$KALVIRA_WINDOW" ] || fail "the window did not show"
export KALVIRA_WINDOW
# The pictures of a run that differs are kept in the test's directory.
/usr/bin/python3 -B "$here/atspi_driver.py" frames_match_a_repaint || exit 1
pass
