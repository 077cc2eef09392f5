#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the real program on Qt's wayland platform in a headless weston, and drives it over the
# accessibility bus (tests/e2e/atspi_driver.py): Wayland has no X input to send.
# Usage: e2e-wayland.sh SCENARIO PATH-TO-KALVIRA PATH-TO-DESKTOP-FILE
set -uo pipefail
scenario=$1
program=$2
desktop_file=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e-lib.sh"

# A session bus of our own, with the accessibility bus on it.
private_test "wayland $scenario" "$@"
unset DISPLAY
socket=kalvira-e2e-$$

cleanup() {
    stop_process "${app:-}"
    stop_process "${weston:-}"
}
trap cleanup EXIT

# The protocol log shows what the program asks of the compositor, its app id among it.
weston --backend=headless-backend.so --socket="$socket" --no-config --idle-time=0 \
    --logger-scopes=log,proto --log="$work/weston.log" &
weston=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start: $(tail -5 "$work/weston.log")"

WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" >/dev/null 2>"$work/program-stderr" &
app=$!

case $scenario in
app_id) driven=shows ;;
*) driven=$scenario ;;
esac
/usr/bin/python3 -B "$here/atspi_driver.py" "$driven" || exit 1

case $scenario in
report_cancel)
    wait_exit 0
    ;;
app_id)
    # The window's app id, as the compositor was told it, names the desktop entry.
    expected=$(basename "$desktop_file" .desktop)
    title_line=$(grep -m1 'xdg_toplevel@[0-9]*\.set_title("Kalvira")' "$work/weston.log")
    [ -n "$title_line" ] || fail "the compositor saw no window titled Kalvira"
    client=$(sed -n 's/.* client \(0x[0-9a-f]*\) rq .*/\1/p' <<<"$title_line")
    app_id=$(sed -n "s/.* client $client rq xdg_toplevel@[0-9]*\.set_app_id(\"\(.*\)\")$/\1/p" \
        "$work/weston.log" | tail -1)
    [ "$app_id" = "$expected" ] || fail "app id '$app_id', the desktop file is $expected.desktop"
    ;;
esac
pass "$work/program-stderr"
